# The two commands a user needs: `make run` and `make test`. Both install what
# is missing first.
BUILD := build
JOBS ?= 2

.PHONY: setup ui build run serve test test-core test-ui test-e2e test-desktop bench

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

test: build
	$(MAKE) --no-print-directory test-core test-ui test-e2e test-desktop

test-core:
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-ui:
	cd ui && npm test

test-e2e:
	cd ui && npm run e2e

test-desktop:
	bash tests/e2e/desktop-smoke.sh $(BUILD)

bench: build
	bash bench/run $(BUILD)
