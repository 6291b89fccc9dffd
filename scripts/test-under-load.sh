#!/usr/bin/env bash
# Runs the test suite (or what the CTest arguments given select, e.g. -R QvDiscWriter)
# while one spinning process per core keeps the machine busy, as a shared CI machine may
# be. Under taskset the cores it may use are the ones counted: taskset -c 0,1 <this>.
set -euo pipefail
cd "$(dirname "$0")/.."

# Install and build first, without the load.
./scripts/test.sh -N > /dev/null

spinners=()
stop_spinners() {
    if ((${#spinners[@]})); then
        kill "${spinners[@]}" 2> /dev/null || true
        wait "${spinners[@]}" 2> /dev/null || true
    fi
}
trap stop_spinners EXIT
for _ in $(seq "$(nproc)"); do
    bash -c 'while :; do :; done' &
    spinners+=("$!")
done

./scripts/test.sh "$@"
