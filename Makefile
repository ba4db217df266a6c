# Velmora: the two commands a player or developer needs.
#   make run   installs what is missing, builds the game and its data, starts it at the main menu
#   make test  the same set-up, then every test: normal build, then a sanitizer build with Clang,
#              then the browser build in headless Chromium (make web-test)
#   make install   installs the game (PREFIX, default /usr/local; DESTDIR honoured)
#   make deb       a Debian package of the game, velmora_VERSION_ARCH.deb in the build folder
#   make soak      random play on the sanitizer build for SOAK_SECONDS (default 600)
#   make fuzz      every fuzz target for FUZZ_SECONDS (default 30), each keeping its corpus
#   make fuzz-long every fuzz target for 10 minutes (FUZZ_SECONDS), two at a time (FUZZ_JOBS)
#   make screens   pictures of every screen and dialog into docs/screens/ (docs/screens/en/ in English)
#   make web       the game for a web browser, built with Emscripten into build-web/ (docs/web.md)
#   make web-run   serves build-web/ on 127.0.0.1 and prints the address
#   make web-test  plays the page in headless Chromium: menu, campaign, saves, music, a battle
#   make web-bench the browser build's figures: download, time to the menu, frame times, memory
# Options for the game pass through ARGS, e.g. make run ARGS="--window".

BUILD      ?= build
SAN_BUILD  ?= build-asan
JOBS       ?= $(shell nproc)
ARGS       ?=
PREFIX     ?= /usr/local
DESTDIR    ?=
GENERATOR  := $(shell command -v ninja >/dev/null 2>&1 && echo "-G Ninja")
# ccache, where installed, keeps compiled objects between builds and between checkouts.
LAUNCHER   := $(shell command -v ccache >/dev/null 2>&1 && \
    echo "-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache")

# Debian packages the build, the data tools and the tests need.
PACKAGES := build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev \
    libsdl2-dev libpng-dev libjpeg62-turbo-dev libgtest-dev libgmock-dev libbenchmark-dev \
    libmpg123-dev lame libcairo2-dev libfreetype-dev fonts-wqy-zenhei fonts-dejavu-core unifont \
    imagemagick xvfb xauth desktop-file-utils appstream lintian

SUDO := $(shell [ "$$(id -u)" = 0 ] || echo sudo)

.PHONY: all deps build data run test test-unit test-asan test-fuzz bench fuzz fuzz-long soak format clean \
    install deb screens web web-deps web-run web-test web-bench web-driver

all: build

deps:
	@missing=$$(for p in $(PACKAGES); do \
	    dpkg-query -W -f='$${Status}\n' $$p 2>/dev/null | grep -q 'install ok installed' || echo $$p; \
	  done); \
	if [ -n "$$missing" ]; then \
	  echo "Installing: $$missing"; \
	  $(SUDO) apt-get update -qq && \
	  DEBIAN_FRONTEND=noninteractive $(SUDO) apt-get install -y -qq --no-install-recommends $$missing; \
	fi

$(BUILD)/build.ninja $(BUILD)/Makefile:
	cmake -S . -B $(BUILD) $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=RelWithDebInfo

build: deps $(BUILD)/build.ninja
	cmake --build $(BUILD) -j $(JOBS)

data: build
	@if cmake --build $(BUILD) --target help | grep -q '\bdata\b'; then cmake --build $(BUILD) --target data -j $(JOBS); fi

run: data
	mkdir -p $(BUILD)/data
	cd $(BUILD)/data && ../velmora $(ARGS)

install: data
	DESTDIR="$(DESTDIR)" cmake --install $(BUILD) --prefix "$(PREFIX)"

# dpkg-deb is enough: the package is put together from an install into a scratch folder.
deb: data
	sh dist/make-deb.sh $(BUILD)

test-unit: data
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) --timeout 300

test-asan: deps
	cmake -S . -B $(SAN_BUILD) $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
	  -DVELMORA_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(SAN_BUILD) -j $(JOBS)
	@if cmake --build $(SAN_BUILD) --target help | grep -q '\bdata\b'; then cmake --build $(SAN_BUILD) --target data -j $(JOBS); fi
	cd $(SAN_BUILD) && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --output-on-failure -j $(JOBS) --timeout 600

# Random play for as long as asked, on the sanitizer build: SOAK_SECONDS of real time (default
# 600), from the main menu, with seed SOAK_SEED (default: the clock). The player's folders are
# temporary; the monkey's actions land in $(SAN_BUILD)/soak as a script that replays the run.
soak: deps
	cmake -S . -B $(SAN_BUILD) $(GENERATOR) $(LAUNCHER) -DCMAKE_BUILD_TYPE=Debug -DVELMORA_SANITIZE=ON \
	  -DVELMORA_BENCH=OFF -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
	cmake --build $(SAN_BUILD) -j $(JOBS)
	@if cmake --build $(SAN_BUILD) --target help | grep -q '\bdata\b'; then cmake --build $(SAN_BUILD) --target data -j $(JOBS); fi
	@home=$$(mktemp -d) && seed=$(or $(SOAK_SEED),$$(date +%s)) && mkdir -p $(SAN_BUILD)/soak && \
	  echo "soak: $(or $(SOAK_SECONDS),600) s of random play, seed $$seed" && \
	  cd $(SAN_BUILD)/data && XDG_DATA_HOME=$$home/data XDG_CONFIG_HOME=$$home/config \
	  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ASAN_OPTIONS=detect_leaks=1 \
	  ../velmora --headless --no-intro --seed $$seed --monkey $(or $(SOAK_SECONDS),600) \
	    --shots ../soak --config $$home/settings.ini; \
	  status=$$?; rm -rf $$home; exit $$status

# Every fuzz target runs briefly from a corpus made by vtool (longer runs: make fuzz FUZZ_SECONDS=300).
test-fuzz: deps
	bash fuzz/run.sh $(or $(FUZZ_SECONDS),10)

test: test-unit test-fuzz test-asan web-test

bench: build
	@for b in $(BUILD)/bench_*; do [ -x "$$b" ] && "$$b"; done

# The libFuzzer targets, each for FUZZ_SECONDS (default 30), from a corpus that vtool makes.
fuzz: deps
	bash fuzz/run.sh $(or $(FUZZ_SECONDS),30)

# The long run before a release: each target for FUZZ_SECONDS (default 600), FUZZ_JOBS (default 2)
# targets at a time; the figures of every target are in build-fuzz/fuzz-NAME.log.
fuzz-long: deps
	FUZZ_JOBS=$(or $(FUZZ_JOBS),2) bash fuzz/run.sh $(or $(FUZZ_SECONDS),600)

# The screen catalogue: the scripts of tools/screens/ drive the game headless through every screen
# and dialog (player's folders in a temporary folder) and write docs/screens/ with its index page,
# then the same in English into docs/screens/en/.
screens: data
	sh tools/screens/run.sh $(BUILD) docs/screens zh
	sh tools/screens/run.sh $(BUILD) docs/screens/en en

# The browser build. Its objects go to $(WEB_OBJ), the page and its files to $(WEB_BUILD), which any
# web server can serve as it is. It takes the desktop build's data tree and generated sources, so
# the desktop build comes first. Emscripten's JavaScript tools need NODE_PATH.
WEB_BUILD  ?= build-web
WEB_OBJ    ?= build-web-obj
WEB_PORT   ?= 8642
WEB_PACKAGES := emscripten libstb-dev python3
WEB_TEST_PACKAGES := chromium
WEB_ENV    := NODE_PATH=/usr/share/nodejs

web-deps:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WEB_PACKAGES)"

web: data web-deps
	$(WEB_ENV) emcmake cmake -S . -B $(WEB_OBJ) $(GENERATOR) -DCMAKE_BUILD_TYPE=Release \
	  -DVELMORA_NATIVE_BUILD=$(abspath $(BUILD)) -DVELMORA_WEB_SITE=$(abspath $(WEB_BUILD))
	$(WEB_ENV) cmake --build $(WEB_OBJ) -j $(JOBS)
	@echo "web: the page is in $(WEB_BUILD)/ ($$(du -sh $(WEB_BUILD) | cut -f1))"

web-run: web
	@echo "Velmora in the browser: http://127.0.0.1:$(WEB_PORT)/  (Ctrl+C stops the server)"
	cd $(WEB_BUILD) && python3 -m http.server $(WEB_PORT) --bind 127.0.0.1

# The page in headless Chromium, driven by puppeteer-core (installed into tools/web/, pinned, with
# Debian's chromium: no browser is downloaded): the main menu drawn as the headless desktop build
# draws it, a new campaign, saves, a reload, the load, the intro, the music, a battle, a missing
# file (tools/web/check.mjs). Pictures and figures go to $(WEB_OBJ)/web-test. Part of make test;
# without chromium it fails, it never skips.
web-driver:
	@$(MAKE) --no-print-directory deps PACKAGES="$(WEB_TEST_PACKAGES)"
	@command -v npm >/dev/null 2>&1 || $(MAKE) --no-print-directory deps PACKAGES=npm
	cd tools/web && npm install --no-audit --no-fund --silent

web-test: web web-driver
	@rm -rf $(WEB_OBJ)/web-test && mkdir -p $(WEB_OBJ)/web-test/desktop $(WEB_OBJ)/web-test/home
	cd $(BUILD)/data && XDG_DATA_HOME=$(abspath $(WEB_OBJ))/web-test/home \
	  XDG_CONFIG_HOME=$(abspath $(WEB_OBJ))/web-test/home SDL_VIDEODRIVER=dummy \
	  ../velmora --headless --no-intro --seed 1 --script $(abspath tools/web/menu.vscript) \
	  --shots $(abspath $(WEB_OBJ))/web-test/desktop --config $(abspath $(WEB_OBJ))/web-test/home/settings.ini
	node tools/web/check.mjs $(WEB_BUILD) $(WEB_OBJ)/web-test $(WEB_OBJ)/web-test/desktop/menu.png

# The browser build's figures, printed (docs/web.md keeps them beside the desktop's).
web-bench: web web-driver
	node tools/web/bench.mjs $(WEB_BUILD)

format:
	find src tests tools bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(WEB_BUILD) $(WEB_OBJ)
