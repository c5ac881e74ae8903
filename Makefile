# The two commands of the README: `make run` starts the game, `make test` passes the tests.
PRESET ?= release
BUILD := build/$(PRESET)
JOBS ?= $(shell nproc)
ARGS ?=

.PHONY: all deps configure build run test test-window asan bench clean format

all: build

deps:
	@./scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake --preset $(PRESET)

configure: $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/app/harlowmead $(ARGS)

test: build
	@command -v Xvfb >/dev/null || echo "make test: Xvfb is missing (Debian package xvfb), so the window tests are skipped"
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600

# The window tests start a virtual display of their own (Xvfb).
test-window: build
	@command -v Xvfb >/dev/null || echo "make test-window: Xvfb is missing (Debian package xvfb), so the window tests are skipped"
	ctest --test-dir $(BUILD) -j $(JOBS) --output-on-failure --timeout 600 -L window

asan: deps
	cmake --preset asan
	cmake --build build/asan -j $(JOBS)
	ctest --test-dir build/asan -j $(JOBS) --output-on-failure -L unit --timeout 900

bench: build
	cmake --build $(BUILD) --target bench

format:
	git ls-files '*.h' '*.cpp' | xargs clang-format -i

clean:
	rm -rf build
