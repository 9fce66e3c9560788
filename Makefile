# make run   — set up, build and start tidaro with the local cloud service
# make test  — set up, build and run every suite (native, web, end-to-end)
# make bench — benchmarks beside their baselines
# make check — the native suites built and run under AddressSanitizer and UndefinedBehaviorSanitizer
BUILD ?= build
CHECK_BUILD ?= build-check
NPROC := $(shell nproc)
# The sanitizer build compiles everything a second time: it keeps to three jobs so that it can run
# beside other work on the machine (CHECK_JOBS=… to change).
CHECK_JOBS ?= 3

.PHONY: setup build run test check bench clean format

setup:
	@bash scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD) -j $(NPROC)

run: build
	@bash scripts/run $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(NPROC)

# Leak reports are off: GTK and GLib keep their one-time allocations until exit. The options hold
# for the build too, which lists the tests of some suites by running their programs.
SANITIZER_ENV := ASAN_OPTIONS=detect_leaks=0:detect_stack_use_after_return=1:abort_on_error=1:strict_string_checks=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

check: setup
	@cmake -S . -B $(CHECK_BUILD) -G Ninja -DTIDARO_SANITIZE=ON >/dev/null
	@$(SANITIZER_ENV) cmake --build $(CHECK_BUILD) -j $(CHECK_JOBS) --target native_tests
	@cd $(CHECK_BUILD) && $(SANITIZER_ENV) ctest --output-on-failure -j $(CHECK_JOBS) -L native

bench: build
	@bash scripts/bench $(BUILD)

format:
	@clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'appconfig/*.cpp' 'appconfig/*.h' 'tests/*.cpp' 'bench/*.cpp')

clean:
	rm -rf $(BUILD) $(CHECK_BUILD) web/dist
