# Shell helpers for the demo and the benchmarks: build the benchmark programs, start the sandbox
# marketplace, point a settings file at it and write a list of its items. Source it; needs bash
# and iconv.

# build_bench_programs: the Release build in build/bench of tavelund-cli and tavelund-sandbox, the
# two programs the end-to-end benchmarks run.
build_bench_programs() {
    cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DTAVELUND_BUILD_BENCH=ON \
        -DTAVELUND_BUILD_TESTS=OFF -DTAVELUND_BUILD_GUI=OFF >/dev/null
    cmake --build build/bench --target tavelund-cli tavelund-sandbox >/dev/null
}

# start_sandbox EXECUTABLE FOLDER [SWITCHES...]: starts the sandbox on a free port in the
# background; sets sandbox_pid, sandbox_port and sandbox_ca (the certificate of the authority of
# its https, FOLDER/sandbox-ca.pem, remade at every start). stop_sandbox ends it.
start_sandbox() {
    local executable=$1 folder=$2
    shift 2
    sandbox_ca=$folder/sandbox-ca.pem
    "$executable" --port 0 --ca-out "$sandbox_ca" "$@" >"$folder/sandbox.out" 2>&1 &
    sandbox_pid=$!
    sandbox_port=
    for _ in $(seq 100); do
        sandbox_port=$(sed -n 's|^listening on http://127\.0\.0\.1:\([0-9]*\).*|\1|p' "$folder/sandbox.out")
        [ -n "$sandbox_port" ] && return 0
        kill -0 "$sandbox_pid" 2>/dev/null || break
        sleep 0.1
    done
    echo "the sandbox did not start:" >&2
    cat "$folder/sandbox.out" >&2
    return 1
}

stop_sandbox() {
    if [ -n "${sandbox_pid:-}" ]; then
        kill "$sandbox_pid" 2>/dev/null || true
        wait "$sandbox_pid" 2>/dev/null || true
        sandbox_pid=
    fi
}

# sandbox_get HOST PATH: the body of one plain GET to the sandbox (bash's /dev/tcp, no curl).
sandbox_get() {
    local host=$1 path=$2
    exec 3<>"/dev/tcp/127.0.0.1/$sandbox_port"
    printf 'GET %s HTTP/1.0\r\nHost: %s.localhost\r\n\r\n' "$path" "$host" >&3
    sed '1,/^\r$/d' <&3
    exec 3<&-
}

# sandbox_connect_to: the connect-to entries that send the marketplace's own names the sandbox
# serves (sandbox/Catalogue.h, kTodayPictureHosts) to it on loopback, on any port.
sandbox_connect_to() {
    echo "img.alicdn.com::127.0.0.1:$sandbox_port gd1.alicdn.com::127.0.0.1:$sandbox_port"
}

# write_settings FILE VERSION [EXTRA_INI_LINES]: a GBK settings file with CRLF lines whose
# services (and the desktop's news and help pages) are the sandbox's, reached over
# $service_scheme (https unless set to http), with the sandbox's authority as the CA file and the
# marketplace's own picture names sent to the sandbox (connect_to).
write_settings() {
    local file=$1 version=$2 extra=${3:-} scheme=${service_scheme:-https}
    mkdir -p "$(dirname "$file")"
    {
        printf '[SERVICE]\ngateway=%s://gw.localhost:%s/router/rest\n' "$scheme" "$sandbox_port"
        printf 'config=%s://config.localhost:%s/zandle_api/\n' "$scheme" "$sandbox_port"
        printf 'item_host=item.localhost:%s\n' "$sandbox_port"
        printf 'site=%s://static.localhost:%s\n' "$scheme" "$sandbox_port"
        printf 'ca_file=%s\n' "$sandbox_ca"
        printf 'connect_to=%s\n' "$(sandbox_connect_to)"
        printf 'mall_host=detail.tmall.localhost\n[SAVE]\ntype=%s\n' "$version"
        if [ -n "$extra" ]; then
            printf '%s\n' "$extra"
        fi
    } | sed 's/$/\r/' | iconv -f UTF-8 -t GBK >"$file"
}

# write_list FILE COUNT: the first COUNT items of the sandbox's catalogue as a list file; past the
# end of the catalogue it starts again from its first item (a list may name an item twice).
write_list() {
    local file=$1 count=$2
    sandbox_get control /items | tr -d '\r' | awk -v count="$count" '
        NF { ids[n++] = $1 }
        END {
            for (i = 0; i < count && n > 0; i++) {
                id = ids[i % n]
                printf "宝贝 %d||%s||||http://item.localhost/item.htm?id=%s\r\n", i + 1, id, id
            }
        }' | iconv -f UTF-8 -t GBK >"$file"
}
