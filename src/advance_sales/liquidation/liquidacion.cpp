/*
 * Loads a sale document with its payments and related operations, works out the totals, and
 * decides what "&Grabar" may do. Everything acts on a Liquidacion passed by reference, with no
 * widgets involved. A load finishes all its queries before it adds a row, so a failed one adds
 * nothing. Amounts are summed as whole cents and turned back into soles at the end, which keeps
 * rounding errors out of the comparisons. DecidirGrabacion relies on the figures left by the last
 * load or totalling, and expects ValidaLiquidacion to have passed.
 */
#include "advance_sales/liquidation/liquidacion.h"

#include <QDate>
#include <QDateTime>

#include "advance_sales/invoicing/factura_anticipo.h"
#include "advance_sales/payments/registro_pago.h"
#include "core/clsDBAdmin.h"
#include "core/clsListAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "sales/full/liquidacion_full.h"

namespace teskpos {

const QString kMensajeSeleccioneTipoDocumentoLQ = QStringLiteral("Seleccione tipo documento");
const QString kMensajeIngreseTipoDocumento = QStringLiteral("Ingrese el Tipo Documento");
const QString kMensajeIngreseNroDocumento = QStringLiteral("Ingrese correctamente el nro documento");
const QString kMensajeDebeIngresarDocumento = QStringLiteral("Debe ingresar 1 documento");
const QString kMensajeSoloUnDocumento = QStringLiteral("Debe ingresar solo 1 documento");
const QString kPreguntaSaldoAFavor =
    QStringLiteral("Hay un saldo a favor del cliente...¿Desea liquidar de todas maneras?");

// DecidirGrabacion uses this only for a balance above zero.
QString MensajeRegistrarPago(double nSaldoFB)
{
    return QStringLiteral("Debe registrar un Pago a Cuenta (PADE), porque tiene un saldo a favor de: S/.")
           + formato::Formato(nSaldoFB, QStringLiteral("0.00"));
}

namespace {

// The currency CASE has no ELSE, so a code other than 'N' or 'E' comes back null. Campo turns that
// into an empty text, and the row is then shown in soles.
const QString kSqlDocumento = QStringLiteral(
    "SELECT cCodVta, TipoDoc, cSerieDoc, NroDoc, FechaEmision, DscCliente, cClienteCode, IdLocal, NroRuc,"
    " CASE cCodMoneda WHEN 'N' THEN 'SOLES' WHEN 'E' THEN 'DOLARES' END AS Moneda, TotVta, TotVtaUSD,"
    " CASE WHEN FechaAnulacion IS NULL THEN 0 ELSE 1 END AS bAnulado, bLiquidado"
    " FROM venta01 WHERE cCodVta = ?");
// What was paid on account of the document in soles: its live payments, a dollar
// payment at its own rate (the documents' balance view).
const QString kSqlPagos = QStringLiteral(
    "SELECT v.TotVta - s.MontoRestante AS Monto FROM vSaldoDocumento s JOIN venta01 v ON v.cCodVta = s.cCodVta"
    " WHERE s.cCodVta = ?");

QString Campo(const clsRecordset& rs, int fila, const char* nombre)
{
    return NuloACadena(rs.Valor(fila, QString::fromLatin1(nombre)));
}

double Numero(const clsRecordset& rs, int fila, const char* nombre)
{
    return NumeroCelda(Campo(rs, fila, nombre));
}

// Accepts a real date or a text whose first ten characters are an ISO date, so a time after the
// day is ignored. Anything else is shown as it came.
QString Fecha(const QVariant& valor)
{
    QDate dia = valor.toDate();
    if (!dia.isValid())
        dia = QDate::fromString(NuloACadena(valor).left(10), Qt::ISODate);
    return dia.isValid() ? formato::FormatoFecha(dia, QStringLiteral("dd/mm/yyyy")) : NuloACadena(valor);
}

// The document code of the box: the number its text begins with, rounded.
qint64 CodigoDeCaja(const QString& texto)
{
    formato::ReglaNumero regla;
    regla.bMiles = false;
    const double codigo = formato::Redondear(formato::LeerNumero(texto.trimmed(), regla).value_or(0), 0);
    // Only codes from 1 to 2147483647 pass, the positive range of a 32-bit integer. Text without a
    // number, a negative number or something like 3000000000 becomes 0.
    return codigo > 0 && codigo < 2147483648.0 ? static_cast<qint64>(codigo) : 0;
}

// The document and what hangs on it, for the code `codigo`. Nothing changes on the
// tab unless all of it was read.
CargaLiquidacion Cargar(Liquidacion& l, qint64 codigo)
{
    clsConexion* logistica = ConexionServidor(Servidor::Logistica, true);
    if (!logistica)
        return CargaLiquidacion::SinServidor;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*logistica, kSqlDocumento, {codigo}, rs))
        return CargaLiquidacion::SinServidor;
    if (rs.Vacio()) {
        // A code without a document: nothing listed; the totals say 0.
        TotalizaLiquidacion(l);
        return CargaLiquidacion::Hecha;
    }
    DocumentoLiquidacion d;
    d.cCodVta = EnteroCelda(rs.Valor(0, QStringLiteral("cCodVta")));
    d.TipoDoc = Campo(rs, 0, "TipoDoc");
    d.cSerieDoc = Campo(rs, 0, "cSerieDoc");
    d.NroDoc = Campo(rs, 0, "NroDoc");
    d.DscCliente = Campo(rs, 0, "DscCliente");
    d.cClienteCode = Campo(rs, 0, "cClienteCode");
    d.NroRuc = Campo(rs, 0, "NroRuc");
    d.IdLocal = Campo(rs, 0, "IdLocal");
    d.Moneda = Campo(rs, 0, "Moneda");
    d.TotVta = Numero(rs, 0, "TotVta");
    d.TotVtaUSD = Numero(rs, 0, "TotVtaUSD");
    d.bAnulado = Numero(rs, 0, "bAnulado") != 0;
    d.bLiquidado = Numero(rs, 0, "bLiquidado") != 0;

    clsRecordset pagos;
    if (!DBAdmin().EjecutarConsulta(*logistica, kSqlPagos, {d.cCodVta}, pagos))
        return CargaLiquidacion::SinServidor;
    // And this desk's payments of it that the back office has not received yet.
    const std::optional<std::vector<PagoAdeudado>> adeudados =
        PagosAdeudados(*logistica, d.TipoDoc, d.cSerieDoc, d.NroDoc);
    if (!adeudados)
        return CargaLiquidacion::SinServidor;
    // Payments known to the server and those still waiting at this desk are added in cents. With
    // 100.00 on the server and 50.00 soles waiting, pagado is 10000 + 5000 = 15000. A waiting
    // dollar payment is converted at its own rate.
    qint64 pagado = formato::Centimos(pagos.Vacio() ? 0 : Numero(pagos, 0, "Monto"));
    for (const PagoAdeudado& p : *adeudados)
        pagado += formato::Centimos(MontosDelPago(p.monto, p.bSoles, p.tasa).soles);
    // This is the last read that can fail, and the lists are filled only after it.
    const std::optional<std::vector<FilaLiquidacion>> notas = OperacionesRelacionadas(d.cCodVta);
    if (!notas)
        return CargaLiquidacion::SinServidor;

    FilaLiquidacion f;
    f.cOperCode = QString::number(d.cCodVta);
    // The row's total is in soles even for a dollar document; the dollar amount appears only as
    // text in one of the columns. The texts below must follow the order of the list's columns.
    f.nTotal = d.TotVta;
    f.columnas << (d.TipoDoc == QLatin1String("01") ? QStringLiteral("FADE") : QStringLiteral("BADE"))
               << d.cSerieDoc + QLatin1Char('-') + d.NroDoc << d.cClienteCode << Monto(d.TotVta)
               << Fecha(rs.Valor(0, QStringLiteral("FechaEmision")))
               << (d.Moneda == QLatin1String("DOLARES") ? QStringLiteral("US$ ") + Monto(d.TotVtaUSD)
                                                        : QStringLiteral("S/. ") + Monto(d.TotVta))
               << d.DscCliente;
    l.lvwTX[0].push_back(f);
    for (const FilaLiquidacion& n : *notas) {
        bool bListada = false;
        // Codes are compared as numbers, so the same operation written with leading zeros is not
        // listed twice.
        for (const FilaLiquidacion& x : l.lvwTX[1])
            bListada = bListada || NumeroCelda(x.cOperCode) == NumeroCelda(n.cOperCode);
        if (!bListada)
            l.lvwTX[1].push_back(n);
    }
    l.documento = d;
    // Must come before the balance, which uses the nTotalPA computed here. For a document of
    // 200.00 with 150.00 paid, nTotalPagos becomes -150.00 and nSaldoFB 50.00.
    TotalizaLiquidacion(l);
    CifrasLiquidacion& c = l.cifras;
    c.nTotalPagos = Soles(-pagado);
    c.nSaldoFB = Soles(formato::Centimos(c.nTotalPA) - pagado);
    l.txtTotalPagos = Monto(c.nTotalPagos);
    l.txtSaldoFB = Monto(c.nSaldoFB);
    return CargaLiquidacion::Hecha;
}

} // namespace

const std::vector<ColumnaListaLiq>& ColumnasListaLiquidacion(int Index)
{
    // Built once and kept, so the returned reference stays valid. Any index other than 0 gives the
    // operations list.
    static const std::vector<ColumnaListaLiq> listas[2] = {ColumnasListaLiq(0, {}),
                                                           ColumnasListaLiq(1, QStringLiteral("FADE/BADE"))};
    return listas[Index == 0 ? 0 : 1];
}

QString TipoDocLiquidacion(int cboTipoDocumento3)
{
    return TipoDocDeIndice(cboTipoDocumento3);
}

// ---------------------------------------------------------------- loading

CargaLiquidacion CmdAdd_Click(Liquidacion& l)
{
    if (l.txtTXL[0].trimmed().isEmpty()) {
        Mensaje(kMensajeFaltaCodigoTransaccion);
        return CargaLiquidacion::FaltaCodigo;
    }
    const qint64 codigo = CodigoDeCaja(l.txtTXL[0]);
    // The rows are checked before the server is asked. A different code is appended to the list,
    // not swapped in, and ValidaLiquidacion later refuses more than one document.
    for (const FilaLiquidacion& f : l.lvwTX[0])
        if (CodigoDeCaja(f.cOperCode) == codigo) {
            Mensaje(kMensajeTransaccionRepetida);
            return CargaLiquidacion::Repetida;
        }
    return Cargar(l, codigo);
}

CargaLiquidacion RecargarLiquidacion(Liquidacion& l)
{
    for (QString* caja : {&l.txtTotalPA, &l.txtTotalNC, &l.txtSolesLQ, &l.txtDolaresLQ})
        caja->clear();
    for (double* cifra : {&l.cifras.nTotalPA, &l.cifras.nTotalNC, &l.cifras.nSolesLQ, &l.cifras.nDolaresLQ})
        *cifra = 0;
    // Cargar does not look for a repeated document, so without emptying the lists a reload would
    // show it twice.
    l.lvwTX[0].clear();
    l.lvwTX[1].clear();
    l.documento.reset();
    return Cargar(l, CodigoDeCaja(l.txtTXL[0]));
}

// The liquidation amount is operations minus document, so it is negative while the operations do
// not cover the document. With a document of 200.00 and operations of 150.00 it is -50.00, and at
// a rate of 4 the dollar amount is -12.50. The payments and the balance are not touched here.
void TotalizaLiquidacion(Liquidacion& l)
{
    // Each row counts as its total column shows it.
    const auto suma = [](const std::vector<FilaLiquidacion>& lista) {
        qint64 centimos = 0;
        for (const FilaLiquidacion& f : lista)
            centimos += formato::Centimos(f.nTotal);
        return centimos;
    };
    const qint64 s0 = suma(l.lvwTX[0]);
    const qint64 s1 = suma(l.lvwTX[1]);
    CifrasLiquidacion& c = l.cifras;
    c.nTotalPA = Soles(s0);
    c.nTotalNC = Soles(s1);
    c.nSolesLQ = Soles(s1 - s0);
    l.txtTotalPA = Monto(c.nTotalPA);
    l.txtTotalNC = Monto(c.nTotalNC);
    l.txtSolesLQ = Monto(c.nSolesLQ);
    const double tc = Estado().pnTipoCambio;
    // Without an exchange rate there is nothing to divide by, and the dollar figure is left as it
    // was.
    if (tc != 0) {
        c.nDolaresLQ = Soles(formato::Centimos(c.nSolesLQ / tc));
        l.txtDolaresLQ = Monto(c.nDolaresLQ);
    }
}

void CmdDel_Click(Liquidacion& l)
{
    if (l.lvwTX[0].empty())
        return;
    // The code is saved before the row goes, because the related operations are found by it.
    const double codigo = NumeroCelda(l.lvwTX[0].front().cOperCode);
    l.lvwTX[0].erase(l.lvwTX[0].begin());
    auto& notas = l.lvwTX[1];
    // Runs from the end so that erasing a row does not shift the ones still to be checked.
    for (int i = static_cast<int>(notas.size()) - 1; i >= 0; --i)
        if (NumeroCelda(notas[static_cast<size_t>(i)].Columna(kLiqRelacion)) == codigo)
            notas.erase(notas.begin() + i);
    l.documento.reset();
    TotalizaLiquidacion(l);
}

// Empties the document side but keeps the chosen kind, which the combo's handler has stored just
// before calling this.
void LimpiarLiquidacion(Liquidacion& l)
{
    l.txtTXL = {};
    for (QString* caja : {&l.txtTotalPA, &l.txtTotalNC, &l.txtSolesLQ, &l.txtDolaresLQ})
        caja->clear();
    l.lvwTX[0].clear();
    l.lvwTX[1].clear();
    l.txtTotalPagos.clear();
    l.txtSaldoFB.clear();
    l.cifras = {};
    l.documento.reset();
}

// ---------------------------------------------------------------- "&Grabar"

FocoLiquidacion ValidaLiquidacion(const Liquidacion& l)
{
    // The checks stop at the first failure and show their own message, so the caller only has to
    // move the focus.
    if (TipoDocLiquidacion(l.cboTipoDocumento3).isEmpty()) {
        Mensaje(kMensajeIngreseTipoDocumento);
        return FocoLiquidacion::TipoDocumento;
    }
    if (l.txtTXL[0].isEmpty()) {
        Mensaje(kMensajeIngreseNroDocumento);
        return FocoLiquidacion::Codigo;
    }
    if (l.lvwTX[0].empty()) {
        Mensaje(kMensajeDebeIngresarDocumento);
        return FocoLiquidacion::Lista;
    }
    if (l.lvwTX[0].size() > 1) {
        Mensaje(kMensajeSoloUnDocumento);
        return FocoLiquidacion::Lista;
    }
    return FocoLiquidacion::Ninguno;
}

DecisionLiquidacion DecidirGrabacion(const Liquidacion& l)
{
    // At zero or above, the operations cover the document and no question is needed. Comparing
    // cents keeps a tiny floating-point remainder from counting as a debt.
    if (formato::Centimos(l.cifras.nSolesLQ) >= 0)
        return DecisionLiquidacion::Registrar;
    if (!Dialogos().PreguntaSiNo(kPreguntaSaldoAFavor, QStringLiteral("Confirmar"), IconoMensaje::Pregunta,
                                 RespuestaDefecto::Si))
        return DecisionLiquidacion::Nada;
    // Payments on account can still settle the document. For 200.00 with operations of 150.00, the
    // cashier is asked first; with 200.00 paid the balance is 0 and it is recorded, while with
    // 150.00 paid a balance of 50.00 remains and a payment has to be registered.
    if (formato::Centimos(l.cifras.nSaldoFB) <= 0)
        return DecisionLiquidacion::Registrar;
    Dialogos().Mensaje(MensajeRegistrarPago(l.cifras.nSaldoFB), IconoMensaje::Exclamacion, QStringLiteral("Aviso"));
    return DecisionLiquidacion::RegistrarPago;
}

} // namespace teskpos
