# The two commands a user needs: `make run` and `make test`. Both install what
# is missing first.
BUILD := build
JOBS ?= 2

.PHONY: setup ui build run serve deb test test-core test-ui test-e2e test-desktop test-package \
	test-asan bench fuzz format format-check

setup:
	@bash scripts/setup

ui: setup
	cd ui && npm run build

build: ui
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	cmake --build $(BUILD) -j $(JOBS)

# Without a display there is no window to open: the browser host serves instead.
run: build
	@if [ -n "$$DISPLAY$$WAYLAND_DISPLAY" ]; then ./$(BUILD)/tarnwick-editor; \
	else echo "no display: starting the browser host"; ./$(BUILD)/tarnwick-serve; fi

serve: build
	./$(BUILD)/tarnwick-serve

# The Debian package, left in build/: tarnwick-editor_<version>_<arch>.deb.
deb: build
	cd $(BUILD) && cpack -G DEB

test: build
	$(MAKE) --no-print-directory format-check test-core test-ui test-e2e test-desktop test-package

# Every C++ source as the .clang-format file at the root wants it: `format`
# rewrites them, `format-check` (part of `make test`) lists the ones that differ.
CXX_SOURCES = $(shell find core tests fuzz bench \( -name '*.cpp' -o -name '*.h' \) | sort)

format:
	@clang-format -i $(CXX_SOURCES)

format-check:
	@clang-format --dry-run --Werror $(CXX_SOURCES) && echo "format-check: all C++ sources formatted"

test-core:
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-ui:
	cd ui && npm test

test-e2e:
	cd ui && npm run e2e

test-desktop:
	bash tests/e2e/desktop-smoke.sh $(BUILD)

# The package as a user's system sees it: unpacked into a scratch root, its
# desktop entry, metainfo and dependencies checked, the program started.
test-package:
	cd $(BUILD) && cpack -G DEB >/dev/null
	bash tests/e2e/package-install.sh $(BUILD)

# The core suite, and the browser end-to-end tests against its host, built with
# AddressSanitizer (leaks included) and UndefinedBehaviorSanitizer in a build
# directory of their own.
test-asan: export ASAN_OPTIONS := detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1
test-asan: export UBSAN_OPTIONS := print_stacktrace=1:halt_on_error=1
test-asan: ui
	cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTWE_SANITIZE=ON \
	  -DTWE_AUTOMATION=OFF >/dev/null
	cmake --build build-asan -j $(JOBS) --target twe_core_tests twe_fault_tests tarnwick-serve
	cd build-asan && ctest --output-on-failure -j $(JOBS)
	cd ui && TWE_BUILD_DIR=build-asan npm run e2e

bench: build
	bash bench/run $(BUILD)

# Fuzzing, not part of `make test`: each target for FUZZ_SECONDS (default 60) in build-fuzz/.
fuzz:
	bash fuzz/run
