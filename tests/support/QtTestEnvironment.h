#pragma once

#include <gtest/gtest.h>

#include <clocale>
#include <memory>

// Creates the Qt application object (QGuiApplication or QApplication) before the first
// test of an executable and destroys it after the last. Register it once per test
// executable:
//   static auto* const environment = ::testing::AddGlobalTestEnvironment(new QtTestEnvironment<QGuiApplication>);
template <class Application> class QtTestEnvironment : public ::testing::Environment {
public:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "qv_tests";
        static char* argv[] = {name, nullptr};
        m_application = std::make_unique<Application>(argc, argv);
        std::setlocale(LC_NUMERIC, "C");
    }

    void TearDown() override { m_application.reset(); }

private:
    std::unique_ptr<Application> m_application;
};
