# make run  : install what is missing, build, start the program
# make test : install what is missing, build, run every test (also a sanitizer pass)
# make install PREFIX=... : build, then install the program, its files, menu entry and icon
BUILD      ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60
JOBS       ?= $(shell nproc)
PREFIX     ?= /usr/local
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo Ninja || echo "Unix Makefiles")
# Compiler cache keyed on paths relative to the checkout, so a fresh clone elsewhere reuses it.
export CCACHE_BASEDIR  := $(CURDIR)
export CCACHE_NOHASHDIR := true

.PHONY: all deps configure build build-program run install test test-main test-asan test-fuzz bench clean

all: build

deps:
	@bash scripts/deps.sh

$(BUILD)/CMakeCache.txt:
	cmake -S . -B $(BUILD) -G "$(GENERATOR)" -DCMAKE_BUILD_TYPE=RelWithDebInfo

configure: deps $(BUILD)/CMakeCache.txt

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Only what the program needs to start: its binaries, resources and tools.
build-program: configure
	cmake --build $(BUILD) -j $(JOBS) --target halvern_program

run: build-program
	$(BUILD)/bin/halvern

install: build
	cmake --install $(BUILD) --prefix $(PREFIX)

# All three stages run whatever one of them gives, so a report shows every failure at once; the
# run fails at the end when any stage failed.
test: build
	@failed=""; \
	$(MAKE) --no-print-directory test-main || failed="$$failed test-main"; \
	$(MAKE) --no-print-directory test-asan || failed="$$failed test-asan"; \
	$(MAKE) --no-print-directory test-fuzz || failed="$$failed test-fuzz"; \
	if [ -n "$$failed" ]; then echo "make test: failed:$$failed"; exit 1; fi; \
	echo "make test: every stage passed"

test-main:
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS) --timeout 300

# The display-free libraries again, with AddressSanitizer and UBSan; any report fails.
test-asan:
	@test -f $(ASAN_BUILD)/CMakeCache.txt || cmake -S . -B $(ASAN_BUILD) -G "$(GENERATOR)" \
	  -DCMAKE_BUILD_TYPE=Debug -DHALVERN_HEADLESS_ONLY=ON -DHALVERN_SANITIZE=ON -DHALVERN_BENCH=OFF
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

# The vObject reader and the repeat-rule parser under libFuzzer (clang) for FUZZ_SECONDS, then the
# RTF readers and the notes search's letter screen for a quarter of it (at least a second); a
# finding is written to $(FUZZ_BUILD)/ and fails the run: keep it in tests/fuzz/regressions (vObject)
# or the RTF tests.
test-fuzz: deps
	@test -f $(FUZZ_BUILD)/CMakeCache.txt || CC=clang CXX=clang++ cmake -S . -B $(FUZZ_BUILD) -G "$(GENERATOR)" \
	  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DHALVERN_HEADLESS_ONLY=ON -DHALVERN_FUZZ=ON -DHALVERN_BENCH=OFF
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzz_vobject fuzz_rtf
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/bin/fuzz_vobject -max_total_time=$(FUZZ_SECONDS) -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
	  -dict=tests/fuzz/vobject.dict -artifact_prefix=$(FUZZ_BUILD)/ \
	  $(FUZZ_BUILD)/corpus tests/fixtures/vobject tests/fuzz/regressions
	mkdir -p $(FUZZ_BUILD)/corpus-rtf
	$(FUZZ_BUILD)/bin/fuzz_rtf -max_total_time=$$(( ($(FUZZ_SECONDS) + 3) / 4 )) -max_len=65536 -rss_limit_mb=2048 \
	  -timeout=10 -dict=tests/fuzz/rtf.dict -artifact_prefix=$(FUZZ_BUILD)/ $(FUZZ_BUILD)/corpus-rtf tests/fuzz/rtf

bench: build
	@for b in $(BUILD)/bin/bench_*; do [ -x "$$b" ] && "$$b"; done

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD)
