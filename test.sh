#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test through CTest twice:
# once in a normal build (build/) and once under AddressSanitizer and UBSan
# with clang (build-asan/), where the fuzz targets also replay their seeds.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/install-packages.sh
install_packages "${BUILD_PACKAGES[@]}" "${RUN_PACKAGES[@]}" "${PACKAGE_PACKAGES[@]}" "${TEST_PACKAGES[@]}" \
  clang libclang-rt-14-dev

jobs=$(nproc)

echo "== normal build"
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs"

echo "== clang-tidy"
scripts/check-tidy.sh build

echo "== AddressSanitizer and UBSan build"
CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug \
  -DLAUNCHER_SANITIZE=ON -DLAUNCHER_FUZZ=ON >/dev/null
cmake --build build-asan -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
export LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
ctest --test-dir build-asan --output-on-failure -j "$jobs"
