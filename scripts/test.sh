#!/usr/bin/env bash
# Installs what is missing, builds with AddressSanitizer and UndefinedBehaviorSanitizer,
# and runs every test through CTest under Qt's offscreen platform.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh

build=build/asan
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DQV_SANITIZE=ON
cmake --build "$build"

export QT_QPA_PLATFORM=offscreen
# GCC 12's leak checker misreads a dlopen'd library's TLS block lying 16 bytes into a page and crashes; unintercepted, such blocks stay roots as linker allocations.
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0:strict_string_checks=1:intercept_tls_get_addr=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/support/lsan.supp}
# No sound server is started behind the tests' backs: those that need one start their own.
export PULSE_CLIENTCONFIG=${PULSE_CLIENTCONFIG:-$PWD/tests/support/pulse-client.conf}
# Waits that stand for a hang are this many times longer than on a quiet machine without sanitizers.
export QV_TEST_HANG_FACTOR=${QV_TEST_HANG_FACTOR:-4}
ctest --test-dir "$build" --output-on-failure -j "$(nproc)" "$@"
