// Stands in for QvProbe and never reports: it waits until it is ended.
#include <chrono>
#include <thread>

int main()
{
    std::this_thread::sleep_for(std::chrono::minutes(10));
    return 0;
}
