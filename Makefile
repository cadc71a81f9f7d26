# Kelvara: `make run` builds and starts KVSHELL on a demo installation,
# `make test` builds and runs every test, `make bench` runs the benchmarks,
# `make fuzz` runs the fuzz targets for FUZZ_SECONDS in all.

BUILD      ?= build
BUILD_ASAN ?= build-asan
BUILD_BENCH ?= build-bench
BUILD_FUZZ ?= build-fuzz
FUZZ_SECONDS ?= 60
# Inputs as long as a whole KV_VALID.LST and more, from the start.
FUZZ_OPTIONS ?= -max_len=12288 -len_control=0 -print_final_stats=1
JOBS       ?= $(shell nproc 2>/dev/null || echo 4)
CMAKE_ARGS ?=

.PHONY: all build test test-asan bench bench-deps fuzz fuzz-deps run deps clean

all: build

# Packages the build needs beyond a fresh machine; installed when missing
# and we may, else named.
DEB_PACKAGES = cmake g++ make libncurses-dev libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev tmux
deps:
	@missing=""; for p in $(DEB_PACKAGES); do \
	  dpkg -s $$p >/dev/null 2>&1 || missing="$$missing $$p"; done; \
	if [ -n "$$missing" ]; then \
	  if [ "$$(id -u)" = 0 ] && command -v apt-get >/dev/null; then \
	    echo "Installing:$$missing"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $$missing; \
	  else \
	    echo "Kelvara needs these packages:$$missing (apt-get install$$missing)"; exit 1; \
	  fi; \
	fi

# The fuzz targets need clang and its libFuzzer.
FUZZ_PACKAGES = clang
fuzz-deps:
	@if ! command -v clang++ >/dev/null; then \
	  if [ "$$(id -u)" = 0 ] && command -v apt-get >/dev/null; then \
	    echo "Installing: $(FUZZ_PACKAGES)"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq $(FUZZ_PACKAGES); \
	  else \
	    echo "make fuzz needs clang (apt-get install $(FUZZ_PACKAGES))"; exit 1; \
	  fi; \
	fi

$(BUILD)/CMakeCache.txt: | deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS)

build: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-asan: deps
	cmake -S . -B $(BUILD_ASAN) -DKV_SANITIZE=ON $(CMAKE_ARGS)
	cmake --build $(BUILD_ASAN) -j $(JOBS)
	cd $(BUILD_ASAN) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j $(JOBS)

# The search database's benchmark times the sqlite3 program as its anchor;
# the batch-loop benchmark measures beside dialog's first screen (without
# dialog a trivial menu program stands in).
bench-deps:
	@if ! command -v sqlite3 >/dev/null; then \
	  if [ "$$(id -u)" = 0 ] && command -v apt-get >/dev/null; then \
	    echo "Installing: sqlite3"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq sqlite3; \
	  else \
	    echo "make bench needs the sqlite3 program (apt-get install sqlite3)"; exit 1; \
	  fi; \
	fi
	@if ! command -v dialog >/dev/null; then \
	  if [ "$$(id -u)" = 0 ] && command -v apt-get >/dev/null; then \
	    echo "Installing: dialog"; \
	    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq dialog \
	      || echo "dialog could not be installed: a trivial menu program is the anchor"; \
	  else \
	    echo "dialog is not installed (apt-get install dialog): a trivial menu program is the anchor"; \
	  fi; \
	fi

bench: deps bench-deps
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DKV_BUILD_BENCH=ON -DKV_BUILD_TESTS=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD_BENCH) -j $(JOBS)
	@for b in $(BUILD_BENCH)/bench/bench_*; do [ -x "$$b" ] && "$$b" || exit 1; done

# The targets of fuzz/ run JOBS at a time and share FUZZ_SECONDS of the
# clock: each gets FUZZ_SECONDS x JOBS / targets seconds (at least one),
# keeps its corpus in the build folder between runs and its output in
# logs/, and the inputs a second of each are listed at the end. The g++
# build is the one whose warnings are errors; clang's own warnings are
# only shown here.
fuzz: deps fuzz-deps
	cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	  -DKV_BUILD_FUZZ=ON -DKV_BUILD_TESTS=OFF -DKV_WERROR=OFF $(CMAKE_ARGS)
	cmake --build $(BUILD_FUZZ) -j $(JOBS)
	@targets=$$(find $(BUILD_FUZZ)/fuzz -maxdepth 1 -type f -name 'fuzz_*' -perm -u+x | sort); \
	count=$$(echo "$$targets" | grep -c . || true); \
	if [ "$$count" -eq 0 ]; then echo "no fuzz targets built"; exit 1; fi; \
	parallel=$(JOBS); [ "$$parallel" -le "$$count" ] || parallel=$$count; \
	each=$$(( $(FUZZ_SECONDS) * parallel / count )); [ "$$each" -ge 1 ] || each=1; \
	mkdir -p $(BUILD_FUZZ)/artifacts $(BUILD_FUZZ)/logs; \
	echo "$$count targets, $$parallel at a time, $$each s each"; \
	echo "$$targets" | xargs -P "$$parallel" -I{} sh -c ' \
	  t={}; name=$$(basename $$t); corpus=$(BUILD_FUZZ)/corpus/$$name; mkdir -p $$corpus; \
	  if $$t -max_total_time='"$$each"' $(FUZZ_OPTIONS) -artifact_prefix=$(BUILD_FUZZ)/artifacts/$$name- $$corpus \
	       > $(BUILD_FUZZ)/logs/$$name.log 2>&1; then \
	    echo "$$name: $$(sed -n "s/^stat::average_exec_per_sec: *//p" $(BUILD_FUZZ)/logs/$$name.log) inputs/s"; \
	  else \
	    tail -40 $(BUILD_FUZZ)/logs/$$name.log; \
	    echo "$$name failed: the input is in $(BUILD_FUZZ)/artifacts"; exit 255; \
	  fi'

# The demonstration installation lives in $(BUILD)/demo (drive C:). Only
# what it needs is built (the kv_demo target), not the tests.
run: deps $(BUILD)/CMakeCache.txt
	cmake --build $(BUILD) -j $(JOBS) --target kv_demo
	@tools/demo.sh $(BUILD)

clean:
	rm -rf $(BUILD) $(BUILD_ASAN) $(BUILD_BENCH) $(BUILD_FUZZ)
