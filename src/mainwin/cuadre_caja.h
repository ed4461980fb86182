#pragma once
// The cash balancing of the open period: what the drawer should hold, in soles and
// in dollars, against what the cashier counted, and the two balancing slips printed
// when the day is closed.
//
// Two sets of figures are computed over the same open period:
//   set 0, the Z1 figures: also count the advance payments (PADE, PADV) and their
//          liquidations held as parallel operations; the cashier sees and edits it;
//   set 1, the plain figures: ordinary sales only; never on screen.
// Every figure is kept as the text of its box, already formatted: the slips print
// those texts as they stand.
//
// The open period: rows of Operacion with cOperID above Configuracion.cOperId and
// rows of OperacionParalela with cOperCode above Configuracion.cOperIdP; while a
// watermark is empty, the rows of that table whose cOperFlagAbierto is 1. No
// exchange rate is applied anywhere: soles and dollars are counted apart.
#include <QDate>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

namespace teskpos {

// Every amount of the cash tab except the opening amounts.
inline const QString kPatronMontoCuadre = QStringLiteral("###,###,###,##0.00");
// The opening amounts.
inline const QString kPatronAperturaCuadre = QStringLiteral("###,###,###,###,##0.00");
// Reading an amount box as a number rounded to two decimals.
inline const QString kPatronLecturaCuadre = QStringLiteral("###########0.00");

// The boxes of one set, as text. A box nobody wrote is empty.
struct TextosCuadre {
    QString sPagos;              // PAGOS (withdrawals)
    QString sVoucher;            // VOUCHER in soles
    QString sVoucherDolares;     // VOUCHER in dollars (set 1 never fills it)
    QString sAperSoles;          // APERTURA (opening amounts)
    QString sAperDolares;
    QString sCash;               // CASH
    QString sCashDolares;
    QString sCashDRW;            // CASH-DRW: what the drawer should hold
    QString sCashDRWDolares;
    QString sCaja;               // CAJA: counted by the cashier
    QString sCajaDolares;
    QString sFaltSob;            // FALT/SOB: CASH-DRW minus CAJA (shortage positive)
    QString sFaltSobDolares;

    bool operator==(const TextosCuadre&) const = default;
};

// ---------------------------------------------------------------- figures

// A box read as a number: its text put into kPatronLecturaCuadre and read back;
// an empty box or a text that is not a number counts as 0.
double LeerMontoCuadre(const QString& texto);

// A box rewritten in the amount pattern from its own text (the counted cash when
// its box loses the focus).
QString ReformatearMontoCuadre(const QString& texto);

// Set 1, the plain figures. The boxes are written in the order they are computed;
// a statement that fails (the database layer shows why) or a missing settings row
// (shown here) ends the computation: false, and the boxes not reached keep what
// they held.
bool CuadreCaja(TextosCuadre& t);

// Set 0, the Z1 figures, with the same failure rule.
bool CuadreCajaZ1(TextosCuadre& t);

// FALT/SOB of one set from its CASH-DRW and CAJA boxes, both currencies. Never fails.
void CuadreCajaTotal(TextosCuadre& t);

// ---------------------------------------------------------------- slips

// An amount cell of a slip: 9 columns, the amount right-aligned with "*" just
// before it; an amount of 9 characters fills the cell without the star; a longer
// one is printed whole (the line grows) so that no digit is ever lost.
QString CeldaMontoCuadre(const QString& texto);

// The title line: padded on the left to 14 characters, then its rightmost
// (half its length) + 14 characters.
QString TituloCuadre(const QString& titulo);

// A shop header line centred on 28 columns (the odd blank to the right); a line
// longer than 28 characters loses its first characters.
QString CabeceraCuadre(const QString& linea);

// Lines 1 to 12 of a slip, the table: dashes, title, dashes, column heads and the
// eight figure rows. bZ1: the "CUADRE CAJA Z1" slip (a dollar cell on the VOUCHER
// row); otherwise "CUADRE CAJA". `sEntregado` is the ENTREG. box.
QStringList LineasTablaCuadre(const TextosCuadre& t, const QString& sEntregado, bool bZ1);

// What a slip prints around its table.
struct PieCuadre {
    QDate fecha;                 // the date line (local date)
    QString sCaja;               // desk code
    QString sVersion;            // "2.1.0"
    QString sCorrelativo;        // the printer's next correlative ("" when none was drawn)
    QLocale idioma;              // short day name of the date line
};

// The date line: six blanks and "DD/MM/YYYY (DDD)".
QString LineaFechaCuadre(const QDate& fecha, const QLocale& idioma);

// The whole "CUADRE CAJA Z1" slip: date line, the 12 table lines, a blank line,
// desk, version and correlative lines. Lines end with CR LF, the last has none.
QString TextoCuadreZ1(const QStringList& tabla, const PieCuadre& pie);

// The whole "CUADRE CAJA" slip: the shop's header lines by CabeceraCuadre and an
// empty line (both left out when there are no header lines), then as the Z1 slip.
QString TextoCuadre(const QStringList& cabecera, const QStringList& tabla, const PieCuadre& pie);

// ---------------------------------------------------------------- storing and printing

// The date of the count: the back office's clock as "YYYY-MM-DD HH:MM:SS"; when the
// back office cannot be reached (silent) or its clock cannot be read (the database
// layer shows why), the local clock in the same form.
QString FechaConteoCuadre();

// What ImprimirCuadre did.
struct ResultadoCuadre {
    bool bNumerado = false;      // the count number was read; nothing happens without it
    QString sFecha;              // dCuadreFecha
    int nCuadreID = 0;           // dCuadreID
    bool bGuardado = false;      // all twelve lines of the Z1 slip were stored
    QString sTextoZ1;            // the slips as built (empty when not built)
    QString sTexto;
    bool bFalloImpresion = false; // a slip failed to print (the printing module said why)
    // The count's work is done: numbered, all twelve lines stored, no slip failed
    // and, when asked, the closing's next step stored after them.
    bool bConcluido = false;
};

// Stores and prints the two slips from the box texts: "CUADRE CAJA Z1" from set 0,
// its twelve table lines stored in CUADRE_CAJA in one transaction with the count
// number (largest dCuadreID plus one), printed on the alternate printer only when
// all twelve were stored (job "Cuadre1"); then "CUADRE CAJA" from set 1 on the main
// printer (job "Cuadre"), not stored, printed whatever happened to the first.
// Each printer prints by its mode: 0 the printer object, 1 a raw job, other
// values nothing. Correlatives are drawn for both slips once numbered.
// `pasoCierre`: the day closing's next step, stored once the count is stored and
// both slips have gone out; a slip that failed leaves it unstored, so that the
// closing stays at the balancing (and says so) and does it again when resumed.
ResultadoCuadre ImprimirCuadre(const TextosCuadre& conjunto0, const TextosCuadre& conjunto1,
                               const QString& sEntregado, const std::optional<int>& pasoCierre = std::nullopt);

} // namespace teskpos
