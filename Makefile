# Tarvex: the two set-up commands are `make run` and `make test`.

BUILD_RUN  := build/release
BUILD_TEST := build/test
BUILD_TEST_RELEASE := build/test-release
PORTABLE   := build/Tarvex
JOBS       ?= $(shell nproc 2>/dev/null || echo 2)

# Debian packages the program needs to build and run, and what the tests need on top.
PACKAGES_RUN  := cmake make g++ pkg-config qt6-base-dev qt6-base-dev-tools libgl-dev fonts-dejavu-core libquazip1-qt6-dev
PACKAGES_TEST := $(PACKAGES_RUN) iproute2 xauth xvfb desktop-file-utils appstream poppler-utils libreoffice-calc-nogui python3-openpyxl
# make package: dpkg-shlibdeps (dpkg-dev) and file find the libraries the .deb depends on.
PACKAGES_PACKAGE := $(PACKAGES_RUN) dpkg-dev file

BUILD_FUZZ   := build/fuzz
FUZZ_SECONDS ?= 60
PACKAGES_FUZZ := $(PACKAGES_RUN) clang libclang-rt-14-dev

.PHONY: run test test-release build-test-release package icons fuzz bench screenshots format format-check build-release build-test deps-run deps-test deps-package deps-fuzz deps-format clean

run: deps-run build-release
	cd $(PORTABLE) && ./Tarvex

# The program only: the two executables and the portable folder, no tests.
build-release:
	cmake -S . -B $(BUILD_RUN) -DCMAKE_BUILD_TYPE=Release -DTARVEX_TESTS=OFF -DTARVEX_PORTABLE_DIR=$(CURDIR)/$(PORTABLE)
	cmake --build $(BUILD_RUN) -j$(JOBS)

# The .deb of the Release build, in build/release/ (install it with apt install ./build/release/tarvex_*.deb).
package: deps-package build-release
	cd $(BUILD_RUN) && cpack -G DEB

# The PNG icons are rendered from the SVG, which is the one that is edited.
ICON_SVG := packaging/icons/tarvex.svg

icons:
	@tools/install-packages librsvg2-bin
	for size in 48 256; do rsvg-convert -w $$size -h $$size $(ICON_SVG) -o packaging/icons/tarvex-$$size.png; done

test: deps-test build-test
	cd $(BUILD_TEST) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

build-test:
	cmake -S . -B $(BUILD_TEST) -DCMAKE_BUILD_TYPE=Debug -DTARVEX_SANITIZE=ON -DTARVEX_WERROR=ON -DTARVEX_PORTABLE_DIR=$(CURDIR)/$(BUILD_TEST)/program
	cmake --build $(BUILD_TEST) -j$(JOBS)

# The whole suite once more in a Release build: optimised code shows faults (a dangling reference,
# an uninitialised value) that the sanitizer build's layout hides.
test-release: deps-test build-test-release
	cd $(BUILD_TEST_RELEASE) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j$(JOBS)

build-test-release:
	cmake -S . -B $(BUILD_TEST_RELEASE) -DCMAKE_BUILD_TYPE=Release -DTARVEX_WERROR=ON -DTARVEX_PORTABLE_DIR=$(CURDIR)/$(BUILD_TEST_RELEASE)/program
	cmake --build $(BUILD_TEST_RELEASE) -j$(JOBS)

fuzz: deps-fuzz
	CC=clang CXX=clang++ cmake -S . -B $(BUILD_FUZZ) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_FUZZ=ON -DTARVEX_SANITIZE=ON
	cmake --build $(BUILD_FUZZ) -j$(JOBS) --target $(patsubst fuzz/targets/%.cpp,fuzz_%,$(wildcard fuzz/targets/*.cpp))
	tools/run-fuzzers $(BUILD_FUZZ)/fuzz $(FUZZ_SECONDS)

# The benchmark: Release build, offscreen windows, a table of medians against their floors.
BUILD_BENCH := build/bench

bench: deps-run
	cmake -S . -B $(BUILD_BENCH) -DCMAKE_BUILD_TYPE=Release -DTARVEX_BENCH=ON -DTARVEX_PORTABLE_DIR=$(CURDIR)/$(BUILD_BENCH)/program
	cmake --build $(BUILD_BENCH) -j$(JOBS) --target tarvex_bench
	QT_QPA_PLATFORM=offscreen $(BUILD_BENCH)/bench/tarvex_bench

# The pictures of the windows, rendered offscreen: the README's pictures into docs/images, and
# every window's states into build/screenshots/windows for a person to look at; then the picture
# of the areas in docs/architecture.md.
BUILD_SHOTS := build/screenshots

screenshots: deps-run
	cmake -S . -B $(BUILD_SHOTS) -DCMAKE_BUILD_TYPE=Release -DTARVEX_PORTABLE_DIR=$(CURDIR)/$(BUILD_SHOTS)/program
	cmake --build $(BUILD_SHOTS) -j$(JOBS) --target tarvex_screenshots tarvex_architecture_picture
	$(BUILD_SHOTS)/tools/screenshots/tarvex_screenshots --readme docs/images --windows $(BUILD_SHOTS)/windows
	$(BUILD_SHOTS)/tools/architecture/tarvex_architecture_picture docs/images/architecture.png

# Every C++ file of the tree follows .clang-format; format-check fails on the first that does not.
FORMAT_FILES = $(shell git ls-files '*.cpp' '*.h')

format: deps-format
	@clang-format -i $(FORMAT_FILES)

format-check: deps-format
	@clang-format --dry-run --Werror $(FORMAT_FILES) && echo "clang-format: every file follows .clang-format"

deps-format:
	@tools/install-packages clang-format

deps-fuzz:
	@tools/install-packages $(PACKAGES_FUZZ)

deps-run:
	@tools/install-packages $(PACKAGES_RUN)

# The BACnet test peers run on Node: the Debian packages only where no node is installed (a Node
# of another origin would conflict with them).
deps-test:
	@tools/install-packages $(PACKAGES_TEST)
	@command -v node >/dev/null 2>&1 || tools/install-packages nodejs npm

deps-package:
	@tools/install-packages $(PACKAGES_PACKAGE)

clean:
	rm -rf build
