# The keys and certificates of the test update server (run, not sourced):
#
#   bash update_materials.sh DIR [foreign]
#
# makes in DIR
#   ca.pem        the certificate authority the program is told to trust
#   server.pem    the server's certificate for IP 127.0.0.1, and server.key its key; signed by
#                 ca.pem, or with `foreign` by a second authority (foreign-ca.pem) nobody trusts
#   sign.key      the Ed25519 key that signs installers, and public.key its raw 32-byte public key
#
# EC P-256 keys make the certificates in a moment. The certificates are valid for two days.

set -euo pipefail

dir=$1
mode=${2:-}
case $mode in "" | foreign) ;; *) echo "usage: $0 DIR [foreign]" >&2; exit 2 ;; esac
mkdir -p "$dir"
cd "$dir"

# The extensions come from these files alone, whatever the machine's openssl.cnf holds.
cat >authority.cnf <<'CONFIG'
[req]
distinguished_name = name
x509_extensions = authority
[name]
[authority]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid:always
CONFIG
cat >server.cnf <<'CONFIG'
[req]
distinguished_name = name
[name]
[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1
subjectKeyIdentifier = hash
authorityKeyIdentifier = keyid, issuer
CONFIG

# quietly COMMAND...: runs COMMAND, showing what it says only when it fails.
quietly() {
  local said
  said=$("$@" 2>&1 >/dev/null) || { printf '%s\n' "$said" >&2; return 1; }
}

# authority NAME SUBJECT: a self-signed authority NAME.pem with its key NAME.key.
authority() {
  quietly openssl req -x509 -new -config authority.cnf -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 \
    -nodes -keyout "$1.key" -out "$1.pem" -days 2 -subj "/O=Horalux tests/CN=$2"
}

authority ca "Update test authority"
issuer=ca
if [ "$mode" = foreign ]; then
  authority foreign-ca "Foreign test authority"
  issuer=foreign-ca
fi

quietly openssl req -new -config server.cnf -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes \
  -keyout server.key -out server.csr -subj "/O=Horalux tests/CN=127.0.0.1"
quietly openssl x509 -req -in server.csr -CA "$issuer.pem" -CAkey "$issuer.key" -set_serial "0x$(openssl rand -hex 8)" \
  -days 2 -extfile server.cnf -extensions server -out server.pem
rm -f server.csr

quietly openssl genpkey -algorithm ed25519 -out sign.key
# The raw key is the end of the DER SubjectPublicKeyInfo (a fixed 12-byte header, then 32 bytes).
openssl pkey -in sign.key -pubout -outform DER | tail -c 32 >public.key
[ "$(wc -c <public.key)" -eq 32 ] || { echo "no raw Ed25519 public key" >&2; exit 1; }
