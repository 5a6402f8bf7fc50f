# mosaiko: `make run` installs what is missing, builds and starts the program;
# `make test` installs what is missing, builds and passes every test.
BUILD ?= build
ASAN_BUILD ?= build-asan
FUZZ_BUILD ?= build-fuzz
PACKAGE_BUILD ?= build-package
WEB_BUILD ?= build-web
JOBS ?= $(shell nproc)
PREFIX ?= /usr/local
DESTDIR ?=

.PHONY: all deps test-deps build run install uninstall package test format-check test-plain test-sanitized fuzz bench clean \
  web web-run test-web web-figures

all: build

deps:
	@scripts/install-deps.sh

test-deps:
	@scripts/install-deps.sh --test

# Running needs neither the tests nor the benchmarks, nor what they are built with. It keeps
# the warnings setting a test build left, so that switching between the two rebuilds nothing.
build: deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(BUILD) -j $(JOBS)

run: build
	cd $(BUILD)/samples && ../mosaiko $(ARGS)

# `make install PREFIX=/usr DESTDIR=/tmp/stage` stages an install; without DESTDIR it
# installs for real (sudo make install).
install: build
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# Takes away what the last `make install` put in place, under the DESTDIR it used.
uninstall:
	cmake --build $(BUILD) --target uninstall

# The Debian package, built as Debian builds packages, in a folder of its own:
# sudo apt install ./$(PACKAGE_BUILD)/mosaiko_VERSION_ARCH.deb
package: deps
	JOBS=$(JOBS) scripts/build-package.sh $(PACKAGE_BUILD)

# The quickest answers first: the format, the plain suite, the sanitized suite, the fuzzers.
test: test-deps
	$(MAKE) format-check test-plain test-sanitized fuzz

format-check:
	find pc gfx program hosts convert tests bench fuzz tools \( -name '*.cpp' -o -name '*.h' \) -print0 \
	  | xargs -0 clang-format --dry-run --Werror

test-plain:
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DMOSAIKO_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

test-sanitized:
	cmake -S . -B $(ASAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DMOSAIKO_SANITIZE=ON -DMOSAIKO_BENCH=OFF -DBUILD_TESTING=ON -DMOSAIKO_WERROR=ON
	cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && ctest --output-on-failure -j $(JOBS)

# Each fuzzer runs FUZZ_SECONDS (12 by default); `make fuzz FUZZ_SECONDS=600` for longer.
fuzz:
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_CXX_COMPILER=clang++ -DMOSAIKO_FUZZ=ON -DBUILD_TESTING=OFF -DMOSAIKO_WERROR=ON
	cmake --build $(FUZZ_BUILD) -j $(JOBS) --target fuzzers
	scripts/run-fuzzers.sh $(FUZZ_BUILD) $${FUZZ_SECONDS:-12}

bench: test-deps
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=ON -DMOSAIKO_WERROR=ON
	cmake --build $(BUILD) -j $(JOBS) --target mosaiko_bench
	$(BUILD)/mosaiko_bench

# The web page: a static site in $(WEB_BUILD)/site. Its font tables, samples, icons and the native
# binary its tests compare with come from a native build of its own, in $(WEB_BUILD)/native.
# Debian's emscripten finds its JavaScript helpers among Debian's node modules.
WEB_ENV = NODE_PATH=/usr/share/nodejs
# Warnings stop only the project's own builds of the page (its tests), never a user's.
WEB_WERROR ?= OFF
web:
	@scripts/install-deps.sh --web
	cmake -S . -B $(WEB_BUILD)/native -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF
	cmake --build $(WEB_BUILD)/native -j $(JOBS) --target fonts samples icons mosaiko mosaiko_picture
	$(WEB_ENV) emcmake cmake -S hosts/web -B $(WEB_BUILD) -DCMAKE_BUILD_TYPE=Release \
	  -DMOSAIKO_GENERATED_DIR=$(abspath $(WEB_BUILD))/native/generated \
	  -DMOSAIKO_SAMPLES_DIR=$(abspath $(WEB_BUILD))/native/samples \
	  -DMOSAIKO_ICONS_DIR=$(abspath $(WEB_BUILD))/native/icons/hicolor -DMOSAIKO_WERROR=$(WEB_WERROR)
	$(WEB_ENV) cmake --build $(WEB_BUILD) -j $(JOBS)

# Serves the site on 127.0.0.1, or on HOST (HOST=0.0.0.0: every network this machine is on);
# PORT=0 takes a free port. Prints the addresses. Anywhere but the loopback it serves https,
# with a self-signed certificate for this machine kept in $(WEB_BUILD)/tls/ (made once, and
# again when this machine's addresses change) and prints its fingerprint; HTTPS=0 serves
# plain http there too, HTTPS=1 https on the loopback too.
web-run: web
	node scripts/serve-web.mjs $(WEB_BUILD)/site $${PORT:-8080} $${HOST:-127.0.0.1}

# The page in Debian's headless chromium and Firefox ESR, driven by puppeteer-core (Firefox
# through WebDriver BiDi), beside the native binary. The phone's tests need Chromium's
# mobile emulation and run there only; WebKitGTK's runs come with Chromium's pass.
WEB_BROWSERS ?= chromium firefox
test-web:
	$(MAKE) web WEB_WERROR=ON
	@scripts/install-deps.sh --web-test
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	for browser in $(WEB_BROWSERS); do \
	  echo "# the page in $$browser"; \
	  MOSAIKO_BROWSER=$$browser MOSAIKO_SITE=$(abspath $(WEB_BUILD))/site \
	    MOSAIKO_BINARY=$(abspath $(WEB_BUILD))/native/mosaiko \
	    MOSAIKO_PICTURE_BINARY=$(abspath $(WEB_BUILD))/native/mosaiko-picture node --test --test-concurrency=1 tests/web/ || exit 1; \
	done

# The page's figures in headless chromium: start-up, size, speed beside native, idle time,
# and how long large pictures take to convert.
web-figures: web
	@scripts/install-deps.sh --web-test
	cd tests/web && npm ci --no-audit --no-fund --loglevel=error
	MOSAIKO_SITE=$(abspath $(WEB_BUILD))/site MOSAIKO_BINARY=$(abspath $(WEB_BUILD))/native/mosaiko \
	  node tests/web/figures.mjs
	MOSAIKO_SITE=$(abspath $(WEB_BUILD))/site node tests/web/picture-figures.mjs

clean:
	rm -rf $(BUILD) $(ASAN_BUILD) $(FUZZ_BUILD) $(PACKAGE_BUILD) $(WEB_BUILD)
