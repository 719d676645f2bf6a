# The two commands: `make run` and `make test`. Both install what is missing first.
BUILD ?= build
JOBS  ?= $(shell nproc)

.PHONY: all build deps run test screenshots clean

all: build

deps:
	@bash tools/install_deps.sh

build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: deps build
	cd $(BUILD)/game && ./dorvanel

test: deps build
	cd $(BUILD) && ctest --output-on-failure

# A PNG of every screen in build/screens, for looking at the art.
screenshots: deps build
	$(BUILD)/tests/screen_tour

clean:
	rm -rf $(BUILD)
