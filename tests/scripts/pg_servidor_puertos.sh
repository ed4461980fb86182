#!/usr/bin/env bash
# Two demo clusters made at once can choose the same free port: here the second is
# started on the port the first holds already (as it would have chosen it a moment
# before the first took it). It moves to another free port and both run.
#   pg_servidor_puertos.sh SOURCE_DIR
set -euo pipefail
RAIZ=$1
PGS="$RAIZ/scripts/pg-servidor"
TMP=$(mktemp -d /tmp/teskpos-puertos.XXXXXX)
chmod 755 "$TMP"
fin() {
  "$PGS" detener "$TMP/a" >/dev/null 2>&1 || true
  "$PGS" detener "$TMP/b" >/dev/null 2>&1 || true
  rm -rf "$TMP"
}
trap fin EXIT

# A free port away from the ones the script looks at first.
PUERTO=
for p in $(seq 55800 55999); do
  if ! (exec 3<>/dev/tcp/127.0.0.1/$p) 2>/dev/null; then PUERTO=$p; break; fi
done
[ -n "$PUERTO" ] || { echo "no free port"; exit 1; }

PG_PUERTO=$PUERTO "$PGS" demo-iniciar "$TMP/a" >/dev/null
PG_PUERTO=$PUERTO "$PGS" demo-iniciar "$TMP/b" >/dev/null

. "$TMP/a/servidor.env"; PUERTO_A=$PUERTO
. "$TMP/b/servidor.env"; PUERTO_B=$PUERTO
echo "first on $PUERTO_A, second on $PUERTO_B"
[ "$PUERTO_A" != "$PUERTO_B" ] || { echo "both on one port"; exit 1; }
for p in "$PUERTO_A" "$PUERTO_B"; do
  n=$(psql -X -qtA -h 127.0.0.1 -p "$p" -U postgres -d teskpos_logistica -c "SELECT count(*) FROM Articulo")
  [ "$n" -gt 0 ] || { echo "the demo back office on $p has no articles"; exit 1; }
done
echo "both run"
