#!/usr/bin/env bash
# A second desk of the demo park, made as the README says: its own code, the first
# folder's back office, and a series of its own for every kind it numbers (its first
# documents make them), so that no document (kind, series, number) of one desk can
# be printed by the other.
#   demo_segunda_caja.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
RAIZ=$1
BUILD=$2
TMP=$(mktemp -d /tmp/teskpos-demo2.XXXXXX)
chmod 755 "$TMP"
fin() {
  "$RAIZ/scripts/pg-servidor" detener "$TMP/caja1/pg" >/dev/null 2>&1 || true
  rm -rf "$TMP"
}
trap fin EXIT

"$RAIZ/scripts/demo-folder" "$TMP/caja1" "$BUILD" >/dev/null
CAJA=002 PARQUE="$TMP/caja1" "$RAIZ/scripts/demo-folder" "$TMP/caja2" "$BUILD" >/dev/null

falla() { echo "FALLA: $*"; exit 1; }

# The second desk's settings: its code, the first desk's back office.
[ "$(sqlite3 "$TMP/caja2/TeskPos.db" "SELECT Caja FROM Configuracion")" = 002 ] || falla "the settings row's desk"
grep -q '^Caja=002' "$TMP/caja2/VARU.cfg" || falla "VARU.cfg's desk"
. "$TMP/caja1/pg/servidor.env"
[ "$(sqlite3 "$TMP/caja2/TeskPos.db" "SELECT DataServer FROM Configuracion")" = "127.0.0.1,$PUERTO" ] \
  || falla "the second desk is not on the first desk's back office"
[ ! -e "$TMP/caja2/pg" ] || falla "the second desk made a back office of its own"

# The series each desk numbers each kind in: its counter's, else its first use's
# (desk 001: the demo data's B01 and F01, and OC1, NC1, PA1, PV1, LQ1; desk 002:
# 002, OC2, NC2, PA2, PV2, LQ2).
serie() { # FOLDER KIND FIRST_USE
  local s
  s=$(sqlite3 "$1/TeskPos.db" "SELECT cSerieDoc FROM Config_Documento WHERE cTipoDoc = '$2'")
  echo "${s:-$3}"
}
for tipo in 01 02 10 11 12 13 14; do
  case $tipo in
    01|02) d1=001; d2=002;; 10) d1=OC1; d2=OC2;; 11) d1=NC1; d2=NC2;; 12) d1=PA1; d2=PA2;;
    13) d1=PV1; d2=PV2;; 14) d1=LQ1; d2=LQ2;;
  esac
  s1=$(serie "$TMP/caja1" $tipo $d1)
  s2=$(serie "$TMP/caja2" $tipo $d2)
  echo "kind $tipo: desk 001 $s1, desk 002 $s2"
  [ "$s1" != "$s2" ] || falla "both desks number kind $tipo in $s1"
  [ "$s2" = "$d2" ] || falla "desk 002 numbers kind $tipo in $s2, not its own $d2"
done
[ "$(sqlite3 "$TMP/caja2/TeskPos.db" "SELECT count(*) FROM Config_Documento")" = 0 ] \
  || falla "the second desk has counters before its first document"
echo "ok"
