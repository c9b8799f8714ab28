# make run   - install what is missing, build, start the window in ./run; without a
#              display, write the sample pair's frames, GIF and smooth PNGs there
#              with vellumo-cli
# make test  - install what is missing, build with sanitizers, run every test
# make bench - benchmarks (release build)
# make fuzz  - every fuzzer, FUZZ_SECONDS (60) each (clang, libFuzzer), with its
#              rate in inputs a second
# make install PREFIX=/usr DESTDIR=... - the release build installed (both
#              programs, manual pages, desktop entry, icon, AppStream metainfo
#              and bash completion)

JOBS ?= $(shell nproc)
# A compiler cache, when the machine has one, shared by every checkout of the
# tree (paths taken relative to each checkout's top).
CCACHE := $(shell command -v ccache 2>/dev/null)
ifneq ($(CCACHE),)
export CCACHE_BASEDIR := $(CURDIR)
export CCACHE_NOHASHDIR := 1
LAUNCHER := -DCMAKE_CXX_COMPILER_LAUNCHER=$(CCACHE)
endif
CMAKE_TEST = cmake -S . -B build -DCMAKE_BUILD_TYPE=Debug -DVELLUMO_SANITIZE=ON $(LAUNCHER)
# Release builds need none of the test libraries.
CMAKE_REL = cmake -S . -B build-release -DCMAKE_BUILD_TYPE=Release -DVELLUMO_TESTS=OFF $(LAUNCHER)

.PHONY: deps run test bench fuzz build release install clean

deps:
	@scripts/deps.sh

build: deps
	@$(CMAKE_TEST) >/dev/null
	@cmake --build build -j $(JOBS)

release:
	@scripts/deps.sh build run
	@$(CMAKE_REL) >/dev/null
	@cmake --build build-release -j $(JOBS) --target vellumo vellumo-cli

PREFIX ?= /usr/local
install:
	@scripts/deps.sh build run
	@$(CMAKE_REL) >/dev/null
	@cmake --build build-release -j $(JOBS)
	cmake --install build-release --prefix $(PREFIX)

test: build
	cd build && ctest --output-on-failure -j $(JOBS)

run: release
	@scripts/deps.sh xvfb xauth
	@scripts/run.sh build-release/src/gui/vellumo build-release/src/cli/vellumo-cli

bench:
	@scripts/deps.sh bench
	@$(CMAKE_REL) -DVELLUMO_BENCH=ON >/dev/null
	@cmake --build build-release -j $(JOBS) --target vellumo_bench vellumo_editor_bench \
	    vellumo_preview_bench vellumo_undo_bench vellumo_goals
	@uptime
	build-release/bench/vellumo_goals
	build-release/bench/vellumo_bench
	build-release/bench/vellumo_editor_bench
	build-release/bench/vellumo_preview_bench
	build-release/bench/vellumo_undo_bench

FUZZ_SECONDS ?= 60

fuzz:
	@scripts/deps.sh fuzz
	@cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DVELLUMO_FUZZ=ON -DVELLUMO_WINDOW=OFF >/dev/null
	@cmake --build build-fuzz -j $(JOBS) --target text_fuzz step_fuzz gif_fuzz match_fuzz \
	    sheet_fuzz svg_fuzz
	scripts/fuzz.sh $(FUZZ_SECONDS)

clean:
	rm -rf build build-release build-fuzz
