// Sequences the park's generated test shrank a fault to, kept as ordinary rows:
// each its park and its steps, replayed through the same desks and back office,
// every promise checked after each step (promesas.h).
#include <QJsonDocument>
#include <QJsonObject>
#include <functional>
#include <gtest/gtest.h>
#include <rapidcheck.h>

#include "parque/promesas.h"

namespace parque {
namespace {

struct Hallada {
    const char* nombre;
    std::vector<Origen> origenes;
    std::function<void(Sistema&)> pasos;
};

void PrintTo(const Hallada& h, std::ostream* os) { *os << h.nombre; }

QJsonObject Anticipo(bool bFade)
{
    return {{QStringLiteral("orden"), QStringLiteral("anticipo")},
            {QStringLiteral("clase"), bFade ? QStringLiteral("fade") : QStringLiteral("bade")},
            {QStringLiteral("dolares"), false},
            {QStringLiteral("producto"), 2},
            {QStringLiteral("cantidad"), 3}};
}

QJsonObject Full(const char* clase)
{
    return {{QStringLiteral("orden"), QStringLiteral("full")},
            {QStringLiteral("clase"), QString::fromLatin1(clase)},
            {QStringLiteral("producto"), 1},
            {QStringLiteral("cantidad"), 2}};
}

QJsonObject Rapida(bool bFactura)
{
    return {{QStringLiteral("orden"), QStringLiteral("rapida")},
            {QStringLiteral("factura"), bFactura},
            {QStringLiteral("pago"), QStringLiteral("efectivo")},
            {QStringLiteral("producto"), 1},
            {QStringLiteral("cantidad"), 1}};
}

QJsonObject Nota(int documento)
{
    return {{QStringLiteral("orden"), QStringLiteral("nota")},
            {QStringLiteral("documento"), documento},
            {QStringLiteral("producto"), 0}};
}

// The copy put back twice (the whole folder or the file alone), started after each.
void ReponerDosVeces(Sistema& s, bool bEntera)
{
    s.ReponerCopia(0, bEntera);
    s.Arrancar(0);
    s.Salir(0);
    s.ReponerCopia(0, bEntera);
    s.Arrancar(0);
}

// An order as the park's log prints it.
QJsonObject Json(const char* texto) { return QJsonDocument::fromJson(texto).object(); }

const QJsonObject kCierre{{QStringLiteral("orden"), QStringLiteral("cierre")}};

const Hallada kHalladas[] = {
    // The previous version's desk and a new one: the new desk's first N/C and first
    // PADE took the number the other had printed in the first-use series.
    {"nota_de_consumo_junto_a_la_version_anterior",
     {Origen::Readme, Origen::Anterior},
     [](Sistema& s) {
         s.Grabar(0, Anticipo(false));
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("nota")},
                      {QStringLiteral("documento"), 0},
                      {QStringLiteral("producto"), 0}});
     }},
    {"pago_a_cuenta_junto_a_la_version_anterior",
     {Origen::Readme, Origen::Anterior},
     [](Sistema& s) {
         s.Grabar(0, Anticipo(false));
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("pago")},
                      {QStringLiteral("clase"), QStringLiteral("pade")},
                      {QStringLiteral("dolares"), false},
                      {QStringLiteral("documento"), 0},
                      {QStringLiteral("parte"), 1}});
     }},
    // The second desk's advance documents were checked against the first desk's
    // series and skipped numbers of their own with the numbering message.
    {"documentos_anticipados_de_la_segunda_caja",
     {Origen::Readme, Origen::Readme},
     [](Sistema& s) {
         s.Grabar(1, Anticipo(true));
         s.Grabar(1, Anticipo(false));
     }},
    // The full screen's boleta after the file alone was put back: the catch-up
    // counted the facturas of the series for the boleta counter.
    {"boleta_de_la_pantalla_completa_tras_reponer_el_archivo",
     {Origen::Readme, Origen::Readme},
     [](Sistema& s) {
         s.Grabar(0, Full("factura"));
         s.Grabar(0, Full("boleta"));
         s.Grabar(0, Full("factura"));
         s.TomarCopia(0);
         s.Grabar(0, Full("boleta"));
         s.ReponerCopia(0, false);
         s.Arrancar(0);
         s.Grabar(0, Full("boleta"));
     }},
    // A boleta on paper whose note a stop cut off, and the file alone put back
    // twice from a copy made before it: the first start followed its number, then
    // dropped its mark from the journal of prints; the second copy printed the
    // number again.
    {"boleta_sin_nota_tras_reponer_dos_veces_el_archivo",
     {Origen::Readme, Origen::Readme},
     [](Sistema& s) {
         s.TomarCopia(0);
         s.CortarAlImprimir(0, false);
         s.ReponerCopia(0, false);
         s.Arrancar(0);
         s.Salir(0);
         s.ReponerCopia(0, false);
         s.Arrancar(0);
         s.Grabar(0, Full("boleta"));
         s.Grabar(0, Full("boleta"));
     }},
    // The whole folder put back twice from one copy: the boleta printed after the
    // copy is lost each time, and its number prints once more after each (nothing
    // beside the folder knew it); never a third time after one put back.
    {"boleta_tras_reponer_la_carpeta_y_un_corte",
     {Origen::Compartida, Origen::Compartida},
     [](Sistema& s) {
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("rapida")},
                      {QStringLiteral("factura"), true},
                      {QStringLiteral("pago"), QStringLiteral("efectivo")},
                      {QStringLiteral("producto"), 0},
                      {QStringLiteral("cantidad"), 0}});
         s.TomarCopia(0);
         s.Grabar(0, Anticipo(false));
         s.Grabar(0, Full("boleta"));
         s.ReponerCopia(0, true);
         s.Arrancar(0);
         s.CortarAlImprimir(0, false);
         s.ReponerCopia(0, true);
         s.Arrancar(0);
         s.Grabar(0, Full("boleta"));
     }},
    // A FADE after the copy, lost with the whole folder put back and held by the
    // back office: the quick screen's counter numbers facturas and boletas in one
    // series, so its next boleta passes over the factura's number, silently.
    {"boleta_rapida_tras_la_factura_anticipada_que_perdio_la_carpeta",
     {Origen::Readme, Origen::Readme},
     [](Sistema& s) {
         s.TomarCopia(0);
         s.Grabar(0, Anticipo(true));
         s.ReponerCopia(0, true);
         s.Arrancar(0);
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("rapida")},
                      {QStringLiteral("factura"), false},
                      {QStringLiteral("pago"), QStringLiteral("efectivo")},
                      {QStringLiteral("producto"), 0},
                      {QStringLiteral("cantidad"), 0}});
     }},
    // A boleta, then a restart while the back office does not answer: the desk was
    // never put back, so its void is made (the start could not reconcile).
    {"anulacion_tras_reiniciar_sin_servidor",
     {Origen::Readme, Origen::Readme},
     [](Sistema& s) {
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("rapida")},
                      {QStringLiteral("factura"), false},
                      {QStringLiteral("pago"), QStringLiteral("efectivo")},
                      {QStringLiteral("producto"), 0},
                      {QStringLiteral("cantidad"), 0}});
         s.CambiarRed(0, Red::Cortar);
         s.Salir(0);
         s.Arrancar(0);
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("anular")}});
     }},
    // The previous version's desk leaves notices of its series moved at its first
    // start; started again, its login window up a while: the notices wait for the
    // login, and are shown once.
    {"avisos_de_la_primera_subida_tras_el_login",
     {Origen::Readme, Origen::Anterior},
     [](Sistema& s) {
         s.Salir(1);
         s.Arrancar(1, true);
     }},
    // A desk whose file the program's first versioned schema made: its start
    // upgrades it through every step; it sells, closes, voids after a restart.
    {"caja_con_el_archivo_de_la_primera_version",
     {Origen::Readme, Origen::Version1},
     [](Sistema& s) {
         s.Grabar(1, Full("boleta"));
         s.Grabar(1, {{QStringLiteral("orden"), QStringLiteral("cierre")}});
         s.Grabar(1, {{QStringLiteral("orden"), QStringLiteral("rapida")},
                      {QStringLiteral("factura"), true},
                      {QStringLiteral("pago"), QStringLiteral("tarjeta")},
                      {QStringLiteral("producto"), 1},
                      {QStringLiteral("cantidad"), 1}});
         s.Salir(1);
         s.Arrancar(1);
         s.Grabar(1, {{QStringLiteral("orden"), QStringLiteral("anular")}});
     }},
    // A closing killed at its first print while the back office does not answer:
    // the desk, never put back, is started again, sells, and voids that sale.
    {"anulacion_tras_un_cierre_cortado_sin_servidor",
     {Origen::Compartida, Origen::Compartida},
     [](Sistema& s) {
         const QJsonObject boleta{{QStringLiteral("orden"), QStringLiteral("rapida")},
                                  {QStringLiteral("factura"), false},
                                  {QStringLiteral("pago"), QStringLiteral("efectivo")},
                                  {QStringLiteral("producto"), 0},
                                  {QStringLiteral("cantidad"), 0}};
         s.CambiarRed(0, Red::Cortar);
         s.Grabar(0, boleta);
         s.CortarEnCierre(0);
         s.Arrancar(0, true);
         s.Grabar(0, boleta);
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("anular")}});
     }},
    // N/C NC9-1 at both desks of a shared series before either sent it; both
    // sell and close, the second to send tells its supervisor, who reads it at the next
    // recording: the notice, once read, leaves the desk's list of notices.
    {"aviso_de_numeros_repetidos_ya_leido",
     {Origen::Compartida, Origen::Compartida},
     [](Sistema& s) {
         s.Grabar(1, {{QStringLiteral("orden"), QStringLiteral("nota")},
                      {QStringLiteral("documento"), 0},
                      {QStringLiteral("producto"), 0}});
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("nota")},
                      {QStringLiteral("documento"), 1},
                      {QStringLiteral("producto"), 0}});
         for (const size_t caja : {size_t(1), size_t(0)}) {
             s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("rapida")},
                             {QStringLiteral("factura"), false},
                             {QStringLiteral("pago"), QStringLiteral("efectivo")},
                             {QStringLiteral("producto"), 0},
                             {QStringLiteral("cantidad"), 0}});
             s.Grabar(caja, {{QStringLiteral("orden"), QStringLiteral("cierre")}});
         }
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("pago")},
                      {QStringLiteral("clase"), QStringLiteral("pade")},
                      {QStringLiteral("dolares"), false},
                      {QStringLiteral("documento"), 0},
                      {QStringLiteral("parte"), 1}});
     }},
    // A desk started while the back office did not answer printed its facturas with
    // IGV 0.00, also once the back office answered again, and its Z counted none.
    {"facturas_de_una_caja_arrancada_sin_la_oficina",
     {Origen::Readme, Origen::Readme},
     [](Sistema& s) {
         s.CambiarRed(0, Red::Cortar);
         s.Salir(0);
         s.Arrancar(0);
         s.Grabar(0, Rapida(true));
         s.Grabar(0, Full("factura"));
         s.CambiarRed(0, Red::Reenviar);
         s.Grabar(0, Rapida(true));
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("cierre")}});
     }},
    // The whole folder put back from a copy taken before a clean closing, started
    // offline: the void of a sale the back office's Z had counted live would be
    // a refund no Z counts (voided at the desk, live on the back office).
    {"anulacion_tras_reponer_la_carpeta_sin_la_oficina",
     {Origen::Readme, Origen::Readme},
     [](Sistema& s) {
         s.Grabar(0, Rapida(false));
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("cierre")}});
         s.Grabar(0, Rapida(false));
         s.TomarCopia(0);
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("cierre")}});
         s.ReponerCopia(0, true);
         s.CambiarRed(0, Red::Cortar);
         s.Arrancar(0);
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("anular")}});
         s.CambiarRed(0, Red::Reenviar);
         s.Salir(0);
         s.Arrancar(0);
         s.Grabar(0, Rapida(false));
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("cierre")}});
     }},
    // A sale voided after a copy of the whole folder, the day closed clean (the
    // back office's Z counting it voided), the copy put back and started offline,
    // the back office answering again at the closing (which found nothing left to
    // close), a sale and a closing: the sale stayed live at the desk, voided on
    // the back office.
    {"anulacion_que_perdio_la_carpeta_repuesta",
     {Origen::Readme, Origen::Readme},
     [](Sistema& s) {
         const QJsonObject cierre{{QStringLiteral("orden"), QStringLiteral("cierre")}};
         s.Grabar(0, Rapida(false));
         s.Grabar(0, Rapida(true));
         s.TomarCopia(0);
         s.Grabar(0, {{QStringLiteral("orden"), QStringLiteral("anular")}});
         s.Grabar(0, cierre);
         s.ReponerCopia(0, true);
         s.CambiarRed(0, Red::Cortar);
         s.Arrancar(0);
         s.CambiarRed(0, Red::Reenviar);
         s.Grabar(0, cierre);
         s.Grabar(0, Rapida(false));
         s.Grabar(0, cierre);
     }},
    // The file alone put back after a closing, started without the back office,
    // two sales, the back office back and the day closed: the closing puts the copy
    // in step first (its sale the back office's Z holds is that Z's, the two sales
    // numbered again after the back office's lines), and its Z counts the two sales
    // only, on both sides.
    {"cierre_que_pone_al_dia_una_copia_con_ventas_desde_el_arranque",
     {Origen::Readme, Origen::Readme},
     [](Sistema& s) {
         const QJsonObject cierre{{QStringLiteral("orden"), QStringLiteral("cierre")}};
         s.Grabar(0, Rapida(false));
         s.TomarCopia(0);
         s.Grabar(0, Rapida(true));
         s.Grabar(0, cierre);
         s.ReponerCopia(0, false);
         s.CambiarRed(0, Red::Cortar);
         s.Arrancar(0);
         s.Grabar(0, Rapida(false));
         s.Grabar(0, Full("boleta"));
         s.CambiarRed(0, Red::Reenviar);
         s.Grabar(0, cierre);
     }},
    // Desk 105 prints a full-screen boleta and a quick factura after a copy, closes
    // with the back office, and the whole folder is put back from the copy (again
    // and again): the catch-up at the start with the back office makes the factura
    // row and the boleta counter above what the back office holds, so the full
    // screen's next boleta after two closings is 02/005-2, not the 02/005-1 the
    // back office's Z holds.
    {"boleta_de_la_pantalla_completa_tras_reponer_la_carpeta_y_cerrar",
     {Origen::Readme, Origen::Readme, Origen::Demo},
     [](Sistema& s) {
         const QJsonObject cierre{{QStringLiteral("orden"), QStringLiteral("cierre")}};
         const auto pago = [](int documento, bool bDolares) {
             return QJsonObject{{QStringLiteral("orden"), QStringLiteral("pago")},
                                {QStringLiteral("clase"), QStringLiteral("padv")},
                                {QStringLiteral("documento"), documento},
                                {QStringLiteral("dolares"), bDolares},
                                {QStringLiteral("parte"), 0}};
         };
         s.TomarCopia(1);
         s.Grabar(1, pago(1, true));
         s.Grabar(1, Full("boleta"));
         s.Grabar(1, Rapida(true));
         s.CambiarRed(1, Red::Reenviar);
         s.Grabar(1, cierre);
         s.ReponerCopia(1, true);
         s.CambiarRed(1, Red::Cortar);
         s.Arrancar(1);
         s.CambiarRed(1, Red::Reenviar);
         s.ReponerCopia(1, false);
         s.ReponerCopia(1, true);
         s.Arrancar(1);
         s.Salir(1);
         s.ReponerCopia(1, true);
         s.Arrancar(1);
         s.Grabar(1, {{QStringLiteral("orden"), QStringLiteral("retiro")}, {QStringLiteral("monto"), 8}});
         s.Grabar(1, cierre);
         s.Grabar(1, pago(0, false));
         s.Grabar(1, Full("factura"));
         s.Grabar(1, cierre);
         s.Grabar(1, Full("boleta"));
     }},
    // A quick factura cut off at its print, the whole folder put back from a copy
    // of before it, and again after the number printed once more: each put-back
    // lost it (no row, no mark, nothing on the back office), so each may print it
    // once more.
    {"factura_cortada_que_perdieron_dos_carpetas_repuestas",
     {Origen::Readme, Origen::Readme},
     [](Sistema& s) {
         s.TomarCopia(0);
         s.CortarAlImprimir(0, true);
         s.ReponerCopia(0, true);
         s.TomarCopia(0);
         s.ReponerCopia(0, true);
         s.Arrancar(0);
         s.CortarAlImprimir(0, true);
         s.ReponerCopia(0, true);
         s.Arrancar(0);
         s.Grabar(0, Rapida(true));
     }},
    // A liquidation in the shared series whose row the file alone put back lost
    // (its number on paper, its mark on the document at the back office, its
    // number nowhere there), and another desk's liquidation under the same
    // number: only the second reaches the back office, so no look can find the
    // two and there is nothing to tell once both desks closed. The next number
    // both print and send is told.
    {"liquidacion_que_perdio_el_archivo_repuesto_y_la_de_otra_caja",
     {Origen::Compartida, Origen::Compartida},
     [](Sistema& s) {
         const auto liquidacion = [](int documento) {
             return QJsonObject{{QStringLiteral("orden"), QStringLiteral("liquidacion")},
                                {QStringLiteral("documento"), documento}};
         };
         const QJsonObject cierre{{QStringLiteral("orden"), QStringLiteral("cierre")}};
         s.Grabar(0, Anticipo(true));
         s.Grabar(0, Anticipo(false));
         s.TomarCopia(0);
         s.Grabar(0, liquidacion(0));
         s.ReponerCopia(0, false);
         s.Arrancar(0);
         s.Grabar(1, liquidacion(1));
         s.Grabar(1, cierre);
         s.Grabar(0, Rapida(false));
         s.Grabar(0, cierre);
         s.Grabar(0, liquidacion(2));
         s.Grabar(1, liquidacion(3));
         s.Grabar(0, Rapida(false));
         s.Grabar(0, cierre);
         s.Grabar(1, Rapida(false));
         s.Grabar(1, cierre);
     }},
    // A FADE the whole folder put back lost (the back office holds it), a copy
    // taken before the desk learned it back from the back office, and that copy's
    // file put back and started without the back office: nothing the desk holds
    // knows the number, which prints once more; after a start with the back
    // office up, never again.
    {"fade_perdida_y_copia_tomada_antes_de_saberla",
     {Origen::Readme, Origen::Readme},
     [](Sistema& s) {
         s.TomarCopia(0);
         s.Grabar(0, Anticipo(true));
         s.ReponerCopia(0, true);
         s.TomarCopia(0);
         s.Arrancar(0);
         s.ReponerCopia(0, false);
         s.CambiarRed(0, Red::Cortar);
         s.Arrancar(0);
         s.Grabar(0, Full("factura"));
         s.CambiarRed(0, Red::Reenviar);
         s.Arrancar(0);
         s.Grabar(0, Full("factura"));
     }},
    // The notice of a number two desks printed in their shared series, made by
    // the closing that sent it, and the whole folder put back from a copy of
    // before that closing: the notice went with the file; the catch-up at the next
    // start with the back office owes the look again, and it is told.
    {"aviso_de_repetidos_y_carpeta_repuesta",
     {Origen::Compartida, Origen::Compartida},
     [](Sistema& s) {
         s.Grabar(0, Anticipo(true));
         s.Grabar(0, Anticipo(false));
         s.Grabar(0, Nota(0));
         s.Grabar(1, Nota(1));
         s.Grabar(1, Rapida(false));
         s.Grabar(1, kCierre);
         s.TomarCopia(0);
         s.Grabar(0, Rapida(false));
         s.Grabar(0, kCierre);
         s.ReponerCopia(0, true);
         s.Arrancar(0);
     }},
    // Both desks printed the same O/C and N/C numbers in the series the park made
    // shared, and the second to close was told of both in one notice, a line for
    // each series: shown, line by line, once the supervisor logged in.
    {"aviso_de_repetidos_en_dos_series",
     {Origen::Compartida, Origen::Compartida},
     [](Sistema& s) {
         s.Grabar(0, Anticipo(true));
         s.Grabar(0, Anticipo(false));
         s.Grabar(0, Nota(0));
         s.Grabar(1, Nota(1));
         s.Grabar(0, Full("oc"));
         s.Grabar(1, Full("oc"));
         s.Grabar(0, kCierre);
         s.Grabar(1, kCierre);
         s.Grabar(1, Rapida(false));
     }},
    // A BADE the back office holds, lost by the whole folder put back; the start
    // with the back office up caught the counters up from the sales it holds only,
    // and the quick boleta numbered while the back office did not answer printed
    // the BADE's number again.
    {"boleta_rapida_tras_la_carpeta_repuesta_y_un_bade",
     {Origen::Readme, Origen::Readme},
     [](Sistema& s) {
         QJsonObject bade = Anticipo(false);
         bade[QStringLiteral("dolares")] = true;
         s.Grabar(0, Anticipo(true));
         s.Grabar(0, bade);
         s.TomarCopia(0);
         s.Grabar(0, Full("boleta"));
         s.Grabar(0, bade);
         s.Grabar(0, Rapida(true));
         s.Salir(0);
         s.ReponerCopia(0, true);
         s.Arrancar(0);
         s.Grabar(0, Full("factura"));
         s.CambiarRed(0, Red::Retener);
         s.Grabar(0, Rapida(false));
     }},
    // A closing killed at its print, finished by the next recording while the back
    // office did not answer; the next period's O/C took the parallel code equal to
    // the earlier period's boleta's sale code, and its closing reconciled first: the
    // period's rows are its own (a sale's code and a parallel operation's apart).
    {"cierre_cortado_y_una_o_c_con_el_codigo_de_una_venta_anterior",
     {Origen::Readme, Origen::Readme},
     [](Sistema& s) {
         s.Grabar(1, {{QStringLiteral("orden"), QStringLiteral("liquidacion")}, {QStringLiteral("documento"), 1}});
         s.Grabar(1, Rapida(false));
         s.CortarEnCierre(1);
         s.CambiarRed(1, Red::Cortar);
         s.Arrancar(1);
         s.Grabar(1, {{QStringLiteral("orden"), QStringLiteral("pago")},
                      {QStringLiteral("clase"), QStringLiteral("pade")},
                      {QStringLiteral("dolares"), false},
                      {QStringLiteral("documento"), 0},
                      {QStringLiteral("parte"), 1}});
         s.Grabar(1, Full("oc"));
         s.Grabar(1, Full("boleta"));
         s.CambiarRed(1, Red::Reenviar);
         s.Grabar(1, kCierre);
     }},
    // A closing cut while printing, resumed, and the file alone put back from a copy
    // of before the resumption while the back office does not answer: the start
    // follows the numbers printed since with placeholders (rows written closed).
    // Sales while the closing waits, a copy, the whole folder put back; back office
    // back: the closing finds the copy's closing complete there, the desk opened
    // again after its last closed row (past the placeholders) and closed its sales.
    {"cierre_tras_numeros_seguidos_y_la_carpeta_repuesta",
     {Origen::Compartida, Origen::Compartida},
     [](Sistema& s) {
         s.Grabar(0, Json(R"({"orden":"rapida","factura":true,"pago":"efectivo","producto":2,"cantidad":0})"));
         s.Grabar(0, Json(R"({"orden":"rapida","factura":false,"pago":"dolares","producto":0,"cantidad":1})"));
         s.Grabar(0, Json(R"({"orden":"anticipo","clase":"bade","dolares":false,"producto":2,"cantidad":1})"));
         s.Grabar(0, Nota(0));
         s.Grabar(0, Json(R"({"orden":"anticipo","clase":"fade","dolares":true,"producto":3,"cantidad":2})"));
         s.Grabar(0, Json(R"({"orden":"rapida","factura":true,"pago":"efectivo","producto":0,"cantidad":1})"));
         s.CortarEnCierre(0);
         s.TomarCopia(0);
         s.Arrancar(0);
         s.TomarCopia(0);
         s.Salir(0);
         s.CambiarRed(0, Red::Cortar);
         ReponerDosVeces(s, true);
         s.Grabar(0, Json(R"({"orden":"pago","clase":"padv","documento":2,"dolares":false,"parte":1})"));
         s.Grabar(0, Json(R"({"orden":"retiro","monto":4})"));
         s.Grabar(0, Json(R"({"orden":"rapida","factura":true,"pago":"dolares","producto":0,"cantidad":1})"));
         s.Grabar(0, Json(R"({"orden":"full","clase":"factura","parte":1,"producto":0,"cantidad":0})"));
         s.Grabar(0, Json(R"({"orden":"full","clase":"boleta","parte":0,"producto":1,"cantidad":0})"));
         ReponerDosVeces(s, false);
         s.Grabar(0, Json(R"({"orden":"pago","clase":"pade","documento":0,"dolares":true,"parte":0})"));
         s.Grabar(0, Json(R"({"orden":"full","clase":"boleta","parte":1,"producto":3,"cantidad":1})"));
         s.Grabar(0, Json(R"({"orden":"anular"})"));
         s.CortarAlImprimir(0, false);
         s.Arrancar(0);
         s.Reiniciar(0);
         s.Grabar(0, Json(R"({"orden":"pago","clase":"pade","documento":0,"dolares":true,"parte":0})"));
         s.Grabar(0, Nota(0));
         s.Grabar(0, Json(R"({"orden":"reimprimir","paralela":false})"));
         s.CortarEnCierre(0);
         s.TomarCopia(0);
         s.TomarCopia(0);
         ReponerDosVeces(s, true);
         s.CambiarRed(0, Red::Reenviar);
         s.Grabar(0, kCierre);
         s.ReponerCopia(0, true);
         s.CambiarRed(0, Red::Cortar);
         s.Arrancar(0);
         s.Grabar(0, Json(R"({"orden":"anular"})"));
         s.CambiarRed(0, Red::Reenviar);
         s.Grabar(0, kCierre);
     }},
};

class SecuenciaHallada : public ::testing::TestWithParam<Hallada> {};

TEST_P(SecuenciaHallada, SusPromesasSeCumplen)
{
    try {
        Sistema s(GetParam().origenes);
        GetParam().pasos(s);
        s.Terminar();
    } catch (const rc::detail::CaseResult& r) {
        ADD_FAILURE() << r.description;
    }
}

INSTANTIATE_TEST_SUITE_P(Parque, SecuenciaHallada, ::testing::ValuesIn(kHalladas),
                         [](const ::testing::TestParamInfo<Hallada>& i) { return std::string(i.param.nombre); });

} // namespace
} // namespace parque
