#!/usr/bin/python3
"""HTTPダウンロード and HTTPポスト against a local HTTP(S) peer
(http_peer.py): files byte for byte, cookies kept for the run, basic
authentication from the URL, errors as failures that write nothing,
redirects up to 10, a peer that closes early or sends a huge header,
form data in CP932, and HTTPS verified against a CA made here.

Usage: http_test.py NOKARI."""
import os
import subprocess
import sys
import urllib.parse

from peers import Checks, free_port, need_programs, peer, run_script, workdir

NOKARI = os.path.abspath(sys.argv[1])
PEER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "http_peer.py")
checks = Checks()


def leftovers(folder):
    """Files a failed download must not leave: temporaries or the target."""
    return sorted(n for n in os.listdir(folder) if n not in ("t.nkr", "www", "config", "keep.txt", "pki"))


def read(path):
    """The file's bytes; None when it is missing."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def fails(folder, text, message, what, env=None):
    status, out, err = run_script(NOKARI, folder, text, env=env)
    checks.equal(what + ": status", status, 1)
    checks.true(what + ": message in " + repr(err), message in err)
    return err


def plain_http(folder):
    www = os.path.join(folder, "www")
    os.makedirs(www)
    data = os.urandom(300000)
    with open(os.path.join(www, "data.bin"), "wb") as f:
        f.write(data)
    port = free_port()
    base = "http://127.0.0.1:%d" % port
    with peer(["/usr/bin/python3", PEER, str(port), www], port=port):
        os.makedirs(os.path.join(folder, "sub"))
        # A file byte for byte; cookies set by one command are sent by the next.
        status, out, err = run_script(NOKARI, folder, f"""
「{base}/data.bin」を、「got.bin」へ、HTTPダウンロード
「{base}/cookie」を、「c1.txt」へ、HTTPダウンロード
「{base}/echo-cookie」を、「c2.txt」へ、HTTPダウンロード
「http://user:pass@127.0.0.1:{port}/auth」を、「auth.txt」へ、HTTPダウンロード
「{base}/redirect/10」を、「r10.txt」へ、HTTPダウンロード
「{base}/name/..%2F..%2Fescape.txt」を、「sub/」へ、HTTPダウンロード
「{base}/data.bin?x=1」を、「sub」へ、HTTPダウンロード
""")
        checks.equal("downloads: status", (status, err), (0, ""))
        checks.true("downloaded bytes", os.path.exists(os.path.join(folder, "got.bin"))
                    and read(os.path.join(folder, "got.bin")) == data)
        checks.equal("cookie sent back", read(os.path.join(folder, "c2.txt")), b"k=v")
        checks.equal("basic authentication", read(os.path.join(folder, "auth.txt")), b"ok")
        checks.equal("ten redirects", read(os.path.join(folder, "r10.txt")), b"end")
        checks.equal("a server's name stays in the folder", read(os.path.join(folder, "sub", "escape.txt")), b"named")
        checks.true("nothing above the folder", not os.path.exists(os.path.join(os.path.dirname(folder), "escape.txt")))
        checks.true("a folder takes the URL's name", read(os.path.join(folder, "sub", "data.bin")) == data)
        for name in ("got.bin", "c1.txt", "c2.txt", "auth.txt", "r10.txt"):
            os.remove(os.path.join(folder, name))
        subprocess.run(["rm", "-rf", os.path.join(folder, "sub")])

        # Failures: the Part's message, nothing written, an old file untouched.
        with open(os.path.join(folder, "keep.txt"), "w") as f:
            f.write("old")
        fails(folder, f"「{base}/status/404」を、「keep.txt」へ、HTTPダウンロード",
              f'"{base}/status/404"からのダウンロードに失敗。サーバーの応答: 404 Not Found', "404, said so")
        checks.equal("404 leaves the old file", read(os.path.join(folder, "keep.txt")), b"old")
        fails(folder, f"「{base}/status/500」を、「x.txt」へ、HTTPダウンロード", "からのダウンロードに失敗", "500")
        fails(folder, f"「{base}/auth」を、「x.txt」へ、HTTPダウンロード", "からのダウンロードに失敗。サーバーの応答: 401",
              "401 without credentials")
        fails(folder, f"「{base}/data.bin」を、「nodir/x.txt」へ、HTTPダウンロード",
              "からのダウンロードに失敗。保存先のフォルダがありません。", "a local folder that is missing")
        err = fails(folder, f"「http://user:sekrit@127.0.0.1:{port}/auth」を、「x.txt」へ、HTTPダウンロード",
                    f'"http://127.0.0.1:{port}/auth"からのダウンロードに失敗', "401 with wrong credentials")
        checks.true("no password in the error", "sekrit" not in err)
        fails(folder, f"「{base}/redirect/11」を、「x.txt」へ、HTTPダウンロード", "からのダウンロードに失敗", "11 redirects")
        fails(folder, f"「{base}/cut」を、「x.txt」へ、HTTPダウンロード", "からのダウンロードに失敗", "peer closes early")
        fails(folder, f"「{base}/huge-header」を、「x.txt」へ、HTTPダウンロード", "からのダウンロードに失敗", "10 MB header")
        fails(folder, f"「file:///etc/passwd」を、「x.txt」へ、HTTPダウンロード", "からのダウンロードに失敗", "not http")
        closed = free_port()
        fails(folder, f"「http://127.0.0.1:{closed}/」を、「x.txt」へ、HTTPダウンロード",
              "からのダウンロードに失敗。接続が拒否されました。", "closed port")
        checks.equal("failures leave no file", leftovers(folder), [])

        # Outside the script's folder with nobody to ask: refused, nothing written.
        outside = os.path.join(os.path.dirname(folder), "nokari-refused-%d.bin" % port)
        status, out, err = run_script(NOKARI, folder, f"「{base}/data.bin」を、「{outside}」へ、HTTPダウンロード")
        checks.equal("refused outside: status", status, 0)
        checks.true("refused outside: nothing written", not os.path.exists(outside))
        checks.true("refused outside: said so", outside in err)

        # POST: CP932 form data, urlencoded; the reply's bytes as they came.
        status, out, err = run_script(NOKARI, folder, f"""
「名前=山田 太郎\\nx=a&b=c\\n\\n記号=100%」を、「{base}/echo」へ、HTTPポスト
それを、表示
「a=1」を、「{base}/sjis」へ、HTTPポスト
それを、表示
""")
        form = urllib.parse.urlencode([("名前", "山田 太郎"), ("x", "a&b=c"), ("記号", "100%")], encoding="cp932")
        checks.equal("post echo", (status, out, err),
                     (0, "application/x-www-form-urlencoded\n" + form + "\n日本語\n", ""))
        fails(folder, f"「a=1」を、「{base}/status/403」へ、HTTPポスト",
              f'"{base}/status/403"へのHTTPポストに失敗。サーバーの応答: 403 Forbidden', "post 403")

        # A URL read from a file keeps its line end or a space: not part of it.
        status, out, err = run_script(NOKARI, folder, f"""
「 {base}/data.bin \r\n」を、「trimmed.bin」へ、HTTPダウンロード
「a=1」を、「{base}/echo\r\n」へ、HTTPポスト
""")
        checks.equal("URLs trimmed: status", (status, err), (0, ""))
        checks.true("URLs trimmed: the file", read(os.path.join(folder, "trimmed.bin")) == data)
        if os.path.exists(os.path.join(folder, "trimmed.bin")):
            os.remove(os.path.join(folder, "trimmed.bin"))

        interrupted(folder, base)


def interrupted(folder, base):
    """Ctrl-C or SIGTERM during a download: the program ends as a signal
    ends it, and its temporary file goes with it."""
    import signal
    import time
    with open(os.path.join(folder, "t.nkr"), "w", encoding="utf-8") as f:
        f.write(f"「{base}/drip」を、「drip.bin」へ、HTTPダウンロード\n")
    for sig in (signal.SIGINT, signal.SIGTERM):
        proc = subprocess.Popen([NOKARI, "-console", "t.nkr"], cwd=folder, stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        try:
            for _ in range(200):  # until the download has its file
                if any(n.startswith(".drip.bin.part") for n in os.listdir(folder)):
                    break
                time.sleep(0.05)
            time.sleep(0.3)
            proc.send_signal(sig)
            status = proc.wait(20)
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        checks.equal("interrupted by %s: ended by it" % sig.name, status, -sig)
        checks.equal("interrupted by %s: nothing left" % sig.name, leftovers(folder), [])


def https(folder):
    pki = os.path.join(folder, "pki")
    www = os.path.join(folder, "www")
    os.makedirs(pki)
    os.makedirs(www, exist_ok=True)
    with open(os.path.join(www, "s.txt"), "w") as f:
        f.write("secure")

    def ssl(*args):
        subprocess.run(["openssl", *args], cwd=pki, check=True, capture_output=True)
    ssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2",
        "-subj", "/CN=Nokari Test CA")
    ssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "srv.key", "-out", "srv.csr", "-subj", "/CN=127.0.0.1")
    with open(os.path.join(pki, "ext"), "w") as f:
        f.write("subjectAltName=IP:127.0.0.1\n")
    ssl("x509", "-req", "-in", "srv.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out", "srv.pem",
        "-days", "2", "-extfile", "ext")
    port = free_port()
    url = "https://127.0.0.1:%d/s.txt" % port
    with peer(["/usr/bin/python3", PEER, str(port), www, os.path.join(pki, "srv.pem"), os.path.join(pki, "srv.key")],
              port=port):
        env = {"SSL_CERT_FILE": os.path.join(pki, "ca.pem"), "CURL_CA_BUNDLE": ""}
        status, out, err = run_script(NOKARI, folder, f"「{url}」を、「s.txt」へ、HTTPダウンロード", env=env)
        checks.equal("https with our CA", (status, err), (0, ""))
        checks.equal("https body", os.path.exists(os.path.join(folder, "s.txt")) and read(os.path.join(folder, "s.txt")),
                     b"secure")
        os.remove(os.path.join(folder, "s.txt"))
        # Without it the certificate is refused.
        env = {"SSL_CERT_FILE": "", "CURL_CA_BUNDLE": ""}
        fails(folder, f"「{url}」を、「s.txt」へ、HTTPダウンロード", "からのダウンロードに失敗", "unknown CA", env=env)
        checks.true("unknown CA writes nothing", not os.path.exists(os.path.join(folder, "s.txt")))


need_programs("/usr/bin/python3", "openssl")
with workdir() as folder:
    plain_http(folder)
with workdir() as folder:
    https(folder)
checks.done()
