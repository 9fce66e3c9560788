# make run   — set up, build and start tidaro with the local cloud service
# make test  — set up, build and run every suite (native, web, end-to-end)
# make bench — benchmarks beside their baselines
BUILD ?= build
NPROC := $(shell nproc)

.PHONY: setup build run test bench clean format

setup:
	@bash scripts/setup

build: setup
	@cmake -S . -B $(BUILD) -G Ninja >/dev/null
	@cmake --build $(BUILD) -j $(NPROC)

run: build
	@bash scripts/run $(BUILD)

test: build
	@cd $(BUILD) && ctest --output-on-failure -j $(NPROC)

bench: build
	@bash scripts/bench $(BUILD)

format:
	@clang-format -i $$(git ls-files 'src/*.cpp' 'src/*.h' 'appconfig/*.cpp' 'appconfig/*.h' 'tests/*.cpp' 'bench/*.cpp')

clean:
	rm -rf $(BUILD) web/dist
