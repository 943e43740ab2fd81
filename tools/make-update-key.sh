#!/usr/bin/env bash
# Makes the updater's signing key pair and writes its public half, as a minisign public key, into
# hub/config/updater.pubkey (base64 of the whole minisign key file, one line, no newline).
# The secret key goes OUTSIDE the repository: $ULVANOR_HUB_KEY_DIR, default $HOME/.ulvanor-hub-update-key/.
# Needs the Debian packages: openssl, python3.
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
key_dir="${ULVANOR_HUB_KEY_DIR:-$HOME/.ulvanor-hub-update-key}"
config="$root/hub/config/updater.pubkey"

key_dir="$(realpath -m "$key_dir")"
case "$key_dir/" in
  "$(realpath "$root")/"*) echo "make-update-key: $key_dir is inside the repository; choose another place" >&2; exit 1 ;;
esac
mkdir -p "$key_dir"
chmod 700 "$key_dir"

secret="$key_dir/secret.pem"
# Replacing the key would strand every installed Hub that trusts the old one, so never do it silently.
if [ -e "$secret" ]; then
  echo "make-update-key: $secret already exists; move it away first if you really mean to replace the key" >&2
  exit 1
fi

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

(umask 077 && openssl genpkey -algorithm ed25519 -out "$secret")
# The DER SubjectPublicKeyInfo of an Ed25519 key ends with the raw 32-byte key.
openssl pkey -in "$secret" -pubout -outform DER | tail -c 32 >"$work/public.raw"
openssl rand 8 >"$work/key-id.raw"

python3 - "$work" <<'PY'
import base64, sys
work = sys.argv[1]
public = open(f"{work}/public.raw", "rb").read()
key_id = open(f"{work}/key-id.raw", "rb").read()
assert len(public) == 32 and len(key_id) == 8
# minisign shows the key id as the little-endian number its bytes spell.
id_hex = key_id[::-1].hex().upper()
blob = base64.b64encode(b"Ed" + key_id + public).decode()
key_file = f"untrusted comment: minisign public key {id_hex}\n{blob}\n".encode()
assert len(key_file) == 113
open(f"{work}/minisign.pub", "wb").write(key_file)
open(f"{work}/updater.pubkey", "w").write(base64.b64encode(key_file).decode())
open(f"{work}/key-id.hex", "w").write(id_hex + "\n")
PY

# Round trip before anything is published: a signature from the new secret key must verify against a
# public key rebuilt from the bytes that went into the configuration value.
python3 - "$work" <<'PY'
import base64, sys
work = sys.argv[1]
key_file = base64.b64decode(open(f"{work}/updater.pubkey").read())
embedded = base64.b64decode(key_file.split(b"\n")[1])[10:]
spki_prefix = bytes.fromhex("302a300506032b6570032100")
open(f"{work}/embedded.der", "wb").write(spki_prefix + embedded)
PY
printf 'ulvanor hub update key check\n' >"$work/message"
openssl pkeyutl -sign -inkey "$secret" -rawin -in "$work/message" -out "$work/message.sig"
openssl pkeyutl -verify -pubin -keyform DER -inkey "$work/embedded.der" -rawin \
  -in "$work/message" -sigfile "$work/message.sig" >/dev/null

cp "$work/minisign.pub" "$key_dir/minisign.pub"
cp "$work/key-id.hex" "$key_dir/key-id"
mkdir -p "$(dirname "$config")"
cp "$work/updater.pubkey" "$config"

echo "make-update-key: secret key: $secret (keep it safe; it is the only key that can sign updates)"
echo "make-update-key: key id $(cat "$key_dir/key-id"); minisign public key: $key_dir/minisign.pub"
echo "make-update-key: public key value written to $config"
