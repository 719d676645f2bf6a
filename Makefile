# The two commands: `make run` and `make test`. Both install what is missing
# first (`make deps`); nothing else here installs packages or asks for sudo.
BUILD ?= build
JOBS  ?= $(shell nproc)
# The in-window tests mostly wait for the game: twice as many as cores run
# side by side (the timing tests hold under that load; the video-page
# tests run alone all the same).
TEST_JOBS ?= $(shell echo $$(( 2 * $(JOBS) )))

.PHONY: all build deps run test test-2x test-checked test-under-load soak fuzz bench screenshots \
        install uninstall dist deb check-reproducible check-debian clean

all: build

deps:
	@bash tools/install_deps.sh

build:
	@cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
	@cmake --build $(BUILD) -j $(JOBS)

run: deps build
	cd $(BUILD)/game && ./dorvanel

# Each in-window test is its own ctest entry with its own virtual X server,
# so ctest runs them side by side.
test: deps build
	cd $(BUILD) && ctest --output-on-failure -j $(TEST_JOBS)
	@$(MAKE) --no-print-directory test-checked

# The in-window tests again with the game's window at 2x: every test that
# asks for no desktop of its own gets a 1600x1200 one (DORVANEL_TEST_SCALE).
test-2x: deps build
	cd $(BUILD) && DORVANEL_TEST_SCALE=2 ctest --output-on-failure -j $(TEST_JOBS) -L window

# Installs in the Debian games layout under PREFIX (DESTDIR for a staging
# root): the launcher PREFIX/games/dorvanel, menu entry, icon, manual page.
# Built in a folder of its own without the tests and benches, so that it
# needs neither Google Test nor Google Benchmark. `make uninstall` removes
# what the last install put in place.
PREFIX ?= /usr/local
INSTALL_BUILD ?= $(BUILD)-install
install:
	@cmake -S . -B $(INSTALL_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF >/dev/null
	@cmake --build $(INSTALL_BUILD) -j $(JOBS)
	DESTDIR="$(DESTDIR)" cmake --install $(INSTALL_BUILD) --prefix "$(PREFIX)"

uninstall:
	@DESTDIR="$(DESTDIR)" cmake --build $(INSTALL_BUILD) --target uninstall

# The release's source, $(BUILD)/dorvanel-<version>.tar.xz: the files under
# version control without debian/, the same bytes from the same tree
# (tools/make_dist.sh).
dist:
	bash tools/make_dist.sh $(BUILD)

# The Debian packages, built by dpkg-buildpackage from a copy of this tree:
# $(BUILD)/dorvanel_<version>_<arch>.deb and dorvanel-data_<version>_all.deb.
deb:
	bash tools/build_packages.sh $(BUILD)

# Two package builds in different folders must give the same bytes.
check-reproducible:
	bash tools/check_reproducible.sh

# The whole set-up, suite and package build on fresh minimal Debian 12 and
# 13 systems (as root; long: tools/check_debian.sh).
check-debian:
	bash tools/check_debian.sh 12
	bash tools/check_debian.sh 13

# The game and its tests again under AddressSanitizer and
# UndefinedBehaviorSanitizer, with a short fuzz run of each file parser; then
# the timer and display switch paths under ThreadSanitizer. The screen tour,
# the loudness figures, the benches and the package run in the plain build only.
test-checked:
	@cmake -S . -B $(BUILD)-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDORVANEL_SANITIZE=address,undefined -DDORVANEL_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS)
	cd $(BUILD)-asan && ctest --output-on-failure -j $(TEST_JOBS) -E '^fuzz_'
# The fuzzers side by side: each runs for its own half minute.
	cd $(BUILD)-asan && ctest --output-on-failure -j $(TEST_JOBS) -R '^fuzz_'
	@cmake -S . -B $(BUILD)-tsan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDORVANEL_SANITIZE=thread >/dev/null
	@cmake --build $(BUILD)-tsan -j $(JOBS) --target unit_tests video_tests
	cd $(BUILD)-tsan && ctest --output-on-failure -j $(JOBS) -R '^(unit_tests|video_tests)$$'

# The in-window tests with two CPU-bound processes running beside them, as
# on a busy machine (tools/under_load.sh).
test-under-load: build
	bash tools/under_load.sh $(BUILD) $(JOBS)

# A long soak of 500 games, and long fuzz runs (FUZZ_SECONDS each).
soak: build
	SOAK_GAMES=500 $(BUILD)/tests/unit_tests --gtest_filter='Soak.*'

FUZZ_SECONDS ?= 600
fuzz:
	@cmake -S . -B $(BUILD)-asan -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
	  -DDORVANEL_SANITIZE=address,undefined -DDORVANEL_FUZZ=ON >/dev/null
	@cmake --build $(BUILD)-asan -j $(JOBS) --target fuzz_high_scores fuzz_heads_ini fuzz_settings
	for parser in high_scores heads_ini settings; do \
	  $(BUILD)-asan/tests/fuzz_$$parser -max_total_time=$(FUZZ_SECONDS) -print_final_stats=1 \
	    $(BUILD)-asan/fuzz-corpus/$$parser tests/fuzz/seeds/$$parser || exit 1; \
	done

# Every figure of docs/performance.md's tables, measured on this machine.
bench: build
	$(BUILD)/bench/play_bench
	$(BUILD)/bench/binary_bench

# A PNG of every screen in build/screens, for looking at the art.
screenshots: build
	$(BUILD)/tests/screen_tour

clean:
	rm -rf $(BUILD) $(BUILD)-asan $(BUILD)-tsan $(INSTALL_BUILD)
