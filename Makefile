# Thin wrapper around CMake + Ninja so that the README's two commands stay short.
BUILD_DIR ?= build
BENCH_DIR ?= build-bench
JOBS      ?= $(shell nproc)
CMAKE_FLAGS = -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_EXPORT_COMPILE_COMMANDS=ON \
              -DCMAKE_CXX_COMPILER_LAUNCHER=ccache

.PHONY: deps deps-analysis configure build run demo screenshots test bench clean fuzz test-asan test-tsan package

deps:
	@./scripts/install-deps.sh

deps-analysis:
	@./scripts/install-deps.sh --analysis

$(BUILD_DIR)/build.ninja: CMakeLists.txt
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS)

configure: deps $(BUILD_DIR)/build.ninja

build: configure
	cmake -S . -B $(BUILD_DIR) $(CMAKE_FLAGS) >/dev/null
	cmake --build $(BUILD_DIR) -j $(JOBS)
	@ln -sf $(BUILD_DIR)/compile_commands.json compile_commands.json

run: build
	./scripts/run-tarsel.sh $(BUILD_DIR)/src/app/tarsel

# Every tab filled with recorded data, without the internet and without touching your own files.
demo: build
	./scripts/run-tarsel.sh $(BUILD_DIR)/src/app/tarsel --demo

# A picture of each tab of the demo into docs/screenshots/, taken by the program itself.
SHOTS_DIR ?= docs/screenshots
screenshots: build
	QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
	    $(BUILD_DIR)/src/app/tarsel --screenshots $(SHOTS_DIR)

test: build
	cd $(BUILD_DIR) && QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 \
	    ctest --output-on-failure --timeout 300 -j $(JOBS)

# A Debian package of the Release build, checked by lintian.
PACKAGE_DIR ?= build-package
package:
	@./scripts/install-deps.sh --package
	cmake -S . -B $(PACKAGE_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DTARSEL_BUILD_TESTS=OFF
	cmake --build $(PACKAGE_DIR) -j $(JOBS) --target package
	lintian --fail-on error $(PACKAGE_DIR)/tarsel_*.deb
	@ls $(PACKAGE_DIR)/tarsel_*.deb

bench: deps
	cmake -S . -B $(BENCH_DIR) $(CMAKE_FLAGS) -DCMAKE_BUILD_TYPE=Release -DTARSEL_BUILD_TESTS=ON -DTARSEL_BUILD_BENCH=ON
	cmake --build $(BENCH_DIR) -j $(JOBS)
	./scripts/run-benchmarks.sh $(BENCH_DIR)

clean:
	rm -rf $(BUILD_DIR) $(BENCH_DIR) $(PACKAGE_DIR) compile_commands.json

# Fuzzing and sanitizer builds: clang, each in its own build folder.
FUZZ_DIR     ?= build-fuzz
ASAN_DIR     ?= build-asan
TSAN_DIR     ?= build-tsan
FUZZ_SECONDS ?= 60
FUZZ_TARGETS ?=
CLANG_FLAGS   = -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
SAN_SUPP      = $(CURDIR)/scripts/sanitizers
# -O1 and line tables only: the sanitizer builds are for running the suite, not for a debugger.
SAN_CFLAGS    = -O1 -gline-tables-only -fno-omit-frame-pointer
ASAN_FLAGS    = -fsanitize=address,undefined -fno-sanitize-recover=undefined $(SAN_CFLAGS)
TSAN_FLAGS    = -fsanitize=thread $(SAN_CFLAGS)
SAN_CMAKE     = -G Ninja -DCMAKE_BUILD_TYPE=Sanitize -DCMAKE_CXX_COMPILER_LAUNCHER=ccache $(CLANG_FLAGS)
TEST_ENV      = QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1

fuzz: deps-analysis
	cmake -S fuzz -B $(FUZZ_DIR) -G Ninja $(CLANG_FLAGS) -DCMAKE_CXX_COMPILER_LAUNCHER=ccache
	cmake --build $(FUZZ_DIR) -j $(JOBS) --target fuzz_all
	FUZZ_SECONDS=$(FUZZ_SECONDS) ./scripts/run-fuzz.sh $(FUZZ_DIR) $(FUZZ_TARGETS)

test-asan: deps-analysis
	cmake -S . -B $(ASAN_DIR) $(SAN_CMAKE) \
	    -DCMAKE_C_FLAGS="$(ASAN_FLAGS)" -DCMAKE_CXX_FLAGS="$(ASAN_FLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$(ASAN_FLAGS)" -DCMAKE_SHARED_LINKER_FLAGS="$(ASAN_FLAGS)"
	cmake --build $(ASAN_DIR) -j $(JOBS)
	@# new_delete_type_mismatch=0: Chromium inside Qt WebEngine frees objects with a mismatched
	@# sized delete when a page goes; ASan cannot suppress that check per library.
	cd $(ASAN_DIR) && $(TEST_ENV) \
	    ASAN_OPTIONS=new_delete_type_mismatch=0:strict_string_checks=1:check_initialization_order=1 \
	    LSAN_OPTIONS=suppressions=$(SAN_SUPP)/lsan.supp:print_suppressions=0 \
	    UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
	    ctest --output-on-failure --timeout 900 -j $(JOBS)

test-tsan: deps-analysis
	cmake -S . -B $(TSAN_DIR) $(SAN_CMAKE) \
	    -DCMAKE_C_FLAGS="$(TSAN_FLAGS)" -DCMAKE_CXX_FLAGS="$(TSAN_FLAGS)" \
	    -DCMAKE_EXE_LINKER_FLAGS="$(TSAN_FLAGS) -Wl,--version-script=$(SAN_SUPP)/tsan-hide-clone.map" \
	    -DCMAKE_SHARED_LINKER_FLAGS="$(TSAN_FLAGS)"
	cmake --build $(TSAN_DIR) -j $(JOBS)
	@# Debian's libraries are not built with ThreadSanitizer, so their locks are invisible to it:
	@# accesses made inside them are ignored, and our hand-overs through them are marked in
	@# src/core/handover_marks.h.
	cd $(TSAN_DIR) && $(TEST_ENV) \
	    TSAN_OPTIONS=suppressions=$(SAN_SUPP)/tsan.supp:halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1 \
	    ctest --output-on-failure --timeout 900 -j $(JOBS)
