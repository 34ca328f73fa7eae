# Sourced by tools/test.sh --sanitize and tools/fuzz.sh: one clang build with
# AddressSanitizer, UndefinedBehaviorSanitizer and libFuzzer's coverage serves
# both the sanitized tests and the fuzz targets, so CI compiles it once. Line
# tables are all the sanitizers' reports need, and keep the tree small.
sanitize_build=build-sanitize
configure_sanitize_build() {
  cmake -S . -B "$sanitize_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
        -DCMAKE_CXX_COMPILER=clang++ -DTESSILOR_SANITIZE=ON -DTESSILOR_FUZZ=ON \
        -DTESSILOR_BUILD_TESTS=ON -DTESSILOR_BUILD_BENCH=OFF \
        -DCMAKE_CXX_FLAGS_DEBUG=-gline-tables-only
}
# The runtime's guess at where a dlopened library's thread-local block lies
# goes wrong now and then on this glibc (a block whose start happens to sit at
# the old header's offset in its page), and the leak check at exit then
# crashes reading it. Thread-locals of loaded libraries are left out of the
# scan instead.
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:intercept_tls_get_addr=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$PWD/tools/lsan.supp"
