#include "mainwin/cuadre_caja.h"

#include <QDateTime>
#include <QSqlError>
#include <optional>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/programa.h"
#include "core/sqltexto.h"
#include "core/utilidades.h"
#include "mainwin/cierre_caja.h"

namespace teskpos {

namespace {

using formato::Formato;

const QString kSinConfiguracion =
    QStringLiteral("No se encontró el registro de Configuracion: no se pueden leer los importes de apertura.");

QString Monto(double valor)
{
    return Formato(valor, kPatronMontoCuadre);
}

double Numero(const QVariant& valor)
{
    return valor.isNull() ? 0.0 : valor.toDouble();
}

// The open-period condition of each table (a watermark, or the open flag while
// the watermark is empty).
struct PeriodoAbierto {
    QString sOperacion;
    QString sParalela;
};

// The balancing counts the rows still flagged open: the closing flags them closed
// only after the balancing, and the cash opening closes what an earlier day left.
bool LeerPeriodo(PeriodoAbierto& p)
{
    p.sOperacion = QStringLiteral(" cOperFlagAbierto = 1 ");
    p.sParalela = QStringLiteral(" cOperFlagAbierto = 1 ");
    return true;
}

// The TOTAL of a one-row sum (null when nothing matched); nullopt when the statement failed.
std::optional<QVariant> Total(const QString& sql)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, rs))
        return std::nullopt;
    return rs.Vacio() ? QVariant() : rs[QStringLiteral("TOTAL")];
}

// A sum into a box: `vacio` when nothing matched, else the amount. False when the
// statement failed.
bool SumaEnCaja(const QString& sql, const QString& vacio, QString& caja, double& valor)
{
    const auto total = Total(sql);
    if (!total)
        return false;
    valor = total->isNull() ? 0.0 : total->toDouble();
    caja = total->isNull() ? vacio : Monto(valor);
    return true;
}

// The opening amounts into the APERTURA boxes.
bool Apertura(TextosCuadre& t, double& soles, double& dolares)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral(" SELECT nImporApertSol, nImporApertDol FROM Configuracion"),
                                    rs))
        return false;
    if (rs.Vacio()) {
        MsgInfo(kSinConfiguracion);
        return false;
    }
    soles = Numero(rs[QStringLiteral("nImporApertSol")]);
    dolares = Numero(rs[QStringLiteral("nImporApertDol")]);
    t.sAperSoles = Formato(soles, kPatronAperturaCuadre);
    t.sAperDolares = Formato(dolares, kPatronAperturaCuadre);
    return true;
}

// CASH-DRW, CAJA still at zero and FALT/SOB equal to CASH-DRW.
void CajaEsperada(TextosCuadre& t, double soles, double dolares)
{
    t.sCashDRW = Monto(soles);
    t.sCashDRWDolares = Monto(dolares);
    t.sCaja = QStringLiteral("0.00");
    t.sCajaDolares = QStringLiteral("0.00");
    t.sFaltSob = Monto(soles);
    t.sFaltSobDolares = Monto(dolares);
}

QString Sql(const QString& inicio, const QString& condicion, const QString& resto)
{
    return inicio + QStringLiteral(" WHERE") + condicion + resto;
}

// Withdrawals of the period.
QString SqlPagos(const PeriodoAbierto& p)
{
    return Sql(QStringLiteral(" SELECT SUM(nProdPrecUnit) AS TOTAL FROM Operacion"), p.sOperacion,
               QStringLiteral("AND cOperTipo = 5 AND cOperFlagAnula = 0"));
}

// Card sales with their discount or surcharge.
QString SqlVoucher(const PeriodoAbierto& p)
{
    return Sql(QStringLiteral(" SELECT SUM((nProdPrecUnit * nProdCant) + ((nProdPrecUnit * nProdCant) * nDscto / 100.0))"
                              " AS TOTAL FROM Operacion"),
               p.sOperacion, QStringLiteral("AND cOperTipo = 2 AND cOperFlagAnula = 0 AND cOperCodeAnula = 0"));
}

// Liquidation money taken on card.
QString SqlLiquidacionTarjeta(const PeriodoAbierto& p)
{
    return Sql(QStringLiteral(" SELECT SUM(nMontoSoles + nProdPrecUnit) AS TOTAL FROM Operacion"), p.sOperacion,
               QStringLiteral("AND cOperTipo = 2 AND cDocTipo = '14' AND cOperFlagAnula = 0"));
}

// Card money taken on cash-sale money lines; `columnas` is what is summed.
QString SqlTarjetaEnEfectivo(const PeriodoAbierto& p, const QString& columnas)
{
    return Sql(QStringLiteral(" SELECT SUM(") + columnas + QStringLiteral(") AS TOTAL FROM Operacion"), p.sOperacion,
               QStringLiteral("AND cOperTipo = 1 AND TRIM(cEmisor) <> '' AND cOperFlagAnula = 0"));
}

// Live advances of a kind: the sums of their cash in both currencies.
bool Adelantos(const PeriodoAbierto& p, int nTipo, double& soles, double& dolares)
{
    clsRecordset rs;
    const QString sql = Sql(QStringLiteral(" SELECT SUM(nEfectivoSoles) AS SOLES, SUM(nEfectivoDolares) AS DOLARES"
                                           " FROM OperacionParalela"),
                            p.sParalela,
                            QStringLiteral("AND cOperTipo IN (") + QString::number(nTipo)
                                + QStringLiteral(") AND cEstado IN ('1') AND cOperCodeAnul = 0"));
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, rs))
        return false;
    soles = rs.Vacio() ? 0.0 : Numero(rs[QStringLiteral("SOLES")]);
    dolares = rs.Vacio() ? 0.0 : Numero(rs[QStringLiteral("DOLARES")]);
    return true;
}

// Liquidated advances of a kind: each counts in the currency of the operation.
bool AdelantosLiquidados(const PeriodoAbierto& p, int nTipo, double& soles, double& dolares)
{
    clsRecordset rs;
    const QString sql = Sql(QStringLiteral(" SELECT nEfectivoSoles AS padliqs, nEfectivoDolares AS padliqd, nMoneda"
                                           " FROM OperacionParalela"),
                            p.sParalela,
                            QStringLiteral("AND cOperTipo IN (") + QString::number(nTipo)
                                + QStringLiteral(") AND cEstado IN ('2') AND cOperCodeAnul = 0"));
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, rs))
        return false;
    soles = 0;
    dolares = 0;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        if (rs[QStringLiteral("nMoneda")].toInt() == 2)
            dolares += Numero(rs[QStringLiteral("padliqd")]);
        else
            soles += Numero(rs[QStringLiteral("padliqs")]);
    }
    return true;
}

// A slip on printer 1 (main) or 2 (alternate), by the printer's print mode (a mode
// other than 0 and 1 prints nothing). False when the printing failed (the printing
// module has said why).
bool ImprimirSegunModo(const QString& texto, short nImpresora, short nModo, const QString& trabajo)
{
    const EstadoPrograma& e = Estado();
    SeleccionarImpresora(nImpresora == 1 ? e.kPAR_IMPRESORA : e.kPAR_IMPRESORA_ALTERNA);
    if (nModo == 0)
        return ImprimirEnImpresora(texto + QStringLiteral("\r\n \r\n "));
    if (nModo == 1)
        return ImprimirTexto(texto, nImpresora, trabajo);
    return true;
}

const QString kFinLinea = QStringLiteral("\r\n");

// Date line, table, blank line, desk, version and correlative.
QString CuerpoCuadre(const QStringList& tabla, const PieCuadre& pie)
{
    QString texto = LineaFechaCuadre(pie.fecha, pie.idioma);
    for (const QString& linea : tabla)
        texto += kFinLinea + linea;
    texto += kFinLinea;
    texto += kFinLinea + QStringLiteral("CAJA: ") + pie.sCaja;
    texto += kFinLinea + QStringLiteral("Versión ") + pie.sVersion;
    texto += kFinLinea + QStringLiteral("Correlativo: ") + pie.sCorrelativo;
    return texto;
}

} // namespace

// ---------------------------------------------------------------- figures

double LeerMontoCuadre(const QString& texto)
{
    if (texto.trimmed().isEmpty())
        return 0.0;
    return formato::CDoble(formato::FormatoTexto(texto, kPatronLecturaCuadre)).value_or(0.0);
}

QString ReformatearMontoCuadre(const QString& texto)
{
    return Monto(LeerMontoCuadre(texto));
}

bool CuadreCaja(TextosCuadre& t)
{
    PeriodoAbierto p;
    if (!LeerPeriodo(p))
        return false;

    // PAGOS.
    double nPagos = 0;
    if (!SumaEnCaja(SqlPagos(p), QStringLiteral("0.00"), t.sPagos, nPagos))
        return false;

    // VOUCHER: card sales less the card money of cash-sale lines, plus the
    // liquidation money taken on card.
    const auto tarjeta = Total(SqlTarjetaEnEfectivo(p, QStringLiteral("nMontoSoles")));
    if (!tarjeta)
        return false;
    const auto voucher = Total(SqlVoucher(p));
    if (!voucher)
        return false;
    double nVoucher = 0;
    if (voucher->isNull()) {
        t.sVoucher = QStringLiteral("0.00");
    } else {
        nVoucher = voucher->toDouble() - Numero(*tarjeta);
        t.sVoucher = Monto(nVoucher);
    }
    const auto liquidacion = Total(SqlLiquidacionTarjeta(p));
    if (!liquidacion)
        return false;
    t.sVoucher = Monto(nVoucher + Numero(*liquidacion));

    // CASH: money lines of facturas and boletas of cash sales and liquidation sales.
    double nCashDolares = 0;
    if (!SumaEnCaja(Sql(QStringLiteral(" SELECT SUM(nMontoDolares - nVueltoDolares) AS TOTAL FROM Operacion"), p.sOperacion,
                        QStringLiteral("AND cOperTipo IN (1, 3) AND cDocTipo IN ('01','02') AND cOperFlagAnula = 0")),
                    QStringLiteral("0"), t.sCashDolares, nCashDolares))
        return false;
    double nCash = 0;
    if (!SumaEnCaja(Sql(QStringLiteral(" SELECT SUM(nMontoSoles + nProdPrecUnit) AS TOTAL FROM Operacion"), p.sOperacion,
                        QStringLiteral("AND cOperTipo IN (1, 3) AND cDocTipo IN ('01','02') AND cProdCode = 0"
                                       " AND cOperFlagAnula = 0")),
                    QStringLiteral("0"), t.sCash, nCash))
        return false;

    double nAperSoles = 0;
    double nAperDolares = 0;
    if (!Apertura(t, nAperSoles, nAperDolares))
        return false;

    CajaEsperada(t, nCash + nAperSoles - nPagos, nCashDolares + nAperDolares);
    return true;
}

bool CuadreCajaZ1(TextosCuadre& t)
{
    PeriodoAbierto p;
    if (!LeerPeriodo(p))
        return false;

    // PAGOS.
    double nPagos = 0;
    if (!SumaEnCaja(SqlPagos(p), QStringLiteral("0"), t.sPagos, nPagos))
        return false;

    // VOUCHER: card sales plus the liquidation money taken on card.
    const auto voucher = Total(SqlVoucher(p));
    if (!voucher)
        return false;
    const auto liquidacion = Total(SqlLiquidacionTarjeta(p));
    if (!liquidacion)
        return false;
    t.sVoucher = Monto(Numero(*voucher) + Numero(*liquidacion));

    // CASH: money lines of cash sales, parallel documents included.
    const auto dolares = Total(Sql(QStringLiteral(" SELECT SUM(nMontoDolares - nVueltoDolares) AS TOTAL FROM Operacion"),
                                   p.sOperacion,
                                   QStringLiteral("AND cOperTipo IN (1) AND cDocTipo IN ('01','02','14','10')"
                                                  " AND cOperFlagAnula = 0")));
    if (!dolares)
        return false;
    double nCashDolares = Numero(*dolares);
    t.sCashDolares = Monto(nCashDolares);
    const auto soles = Total(Sql(QStringLiteral(" SELECT SUM(nMontoSoles + nProdPrecUnit) AS TOTAL FROM Operacion"),
                                 p.sOperacion,
                                 QStringLiteral("AND cOperTipo IN (1) AND cDocTipo IN ('01','02','10','14') AND cProdCode = 0"
                                                " AND cOperFlagAnula = 0")));
    if (!soles)
        return false;
    double nCash = Numero(*soles);
    t.sCash = Monto(nCash);

    // Advance payments in cash (PADE): live ones in both currencies, liquidated
    // ones in the currency of the operation.
    double nPadeSoles = 0;
    double nPadeDolares = 0;
    if (!Adelantos(p, 22, nPadeSoles, nPadeDolares))
        return false;
    double nLiqSoles = 0;
    double nLiqDolares = 0;
    if (!AdelantosLiquidados(p, 22, nLiqSoles, nLiqDolares))
        return false;
    nCash += nPadeSoles;
    nCashDolares += nPadeDolares;

    // Advance payments by card (PADV) go to VOUCHER the same way.
    double nPadvSoles = 0;
    double nPadvDolares = 0;
    if (!Adelantos(p, 23, nPadvSoles, nPadvDolares))
        return false;
    double nVLiqSoles = 0;
    double nVLiqDolares = 0;
    if (!AdelantosLiquidados(p, 23, nVLiqSoles, nVLiqDolares))
        return false;

    // Card money taken on cash-sale money lines (with their change) leaves VOUCHER.
    const auto tarjeta = Total(SqlTarjetaEnEfectivo(p, QStringLiteral("nMontoSoles + nProdPrecUnit")));
    if (!tarjeta)
        return false;
    t.sVoucher = Monto(LeerMontoCuadre(t.sVoucher) + nPadvSoles + nVLiqSoles - Numero(*tarjeta));
    t.sVoucherDolares = Monto(LeerMontoCuadre(t.sVoucherDolares) + nPadvDolares + nVLiqDolares);

    nCash += nLiqSoles;
    nCashDolares += nLiqDolares;
    t.sCash = Monto(nCash);
    t.sCashDolares = Monto(nCashDolares);

    double nAperSoles = 0;
    double nAperDolares = 0;
    if (!Apertura(t, nAperSoles, nAperDolares))
        return false;

    CajaEsperada(t, nCash + nAperSoles - nPagos, nCashDolares + nAperDolares);
    return true;
}

void CuadreCajaTotal(TextosCuadre& t)
{
    t.sFaltSob = Monto(LeerMontoCuadre(t.sCashDRW) - LeerMontoCuadre(t.sCaja));
    t.sFaltSobDolares = Monto(LeerMontoCuadre(t.sCashDRWDolares) - LeerMontoCuadre(t.sCajaDolares));
}

// ---------------------------------------------------------------- slips

QString CeldaMontoCuadre(const QString& texto)
{
    constexpr int kAncho = 9;
    return formato::CampoMonto(texto.size() < kAncho ? QStringLiteral("*") + texto : texto, kAncho);
}

QString TituloCuadre(const QString& titulo)
{
    return formato::Derecha(RellenarIzquierda(titulo, 14), static_cast<int>(titulo.size()) / 2 + 14);
}

QString CabeceraCuadre(const QString& linea)
{
    return formato::CentrarEnColumna(linea, 14, 14);
}

QStringList LineasTablaCuadre(const TextosCuadre& t, const QString& sEntregado, bool bZ1)
{
    const auto celda = CeldaMontoCuadre;
    const QString guiones = formato::Repetir(27, QLatin1Char('-'));
    return {
        guiones,
        TituloCuadre(bZ1 ? QStringLiteral("CUADRE CAJA Z1") : QStringLiteral("CUADRE CAJA")),
        guiones,
        QStringLiteral("CONCEPTO") + QStringLiteral("   SOLES  ") + QStringLiteral(" DOLARES "),
        QStringLiteral("   PAGOS") + celda(t.sPagos),
        QStringLiteral(" VOUCHER") + celda(t.sVoucher) + (bZ1 ? celda(t.sVoucherDolares) : QString()),
        QStringLiteral("ENTREG. ") + celda(sEntregado),
        QStringLiteral("APERTURA") + celda(t.sAperSoles) + celda(t.sAperDolares),
        QStringLiteral("    CASH") + celda(t.sCash) + celda(t.sCashDolares),
        QStringLiteral("CASH-DRW") + celda(t.sCashDRW) + celda(t.sCashDRWDolares),
        QStringLiteral("    CAJA") + celda(t.sCaja) + celda(t.sCajaDolares),
        QStringLiteral("FALT/SOB") + celda(t.sFaltSob) + celda(t.sFaltSobDolares),
    };
}

QString LineaFechaCuadre(const QDate& fecha, const QLocale& idioma)
{
    return formato::Espacios(6) + formato::FormatoFecha(fecha, QStringLiteral("DD/MM/YYYY (DDD)"), idioma);
}

QString TextoCuadreZ1(const QStringList& tabla, const PieCuadre& pie)
{
    return CuerpoCuadre(tabla, pie);
}

QString TextoCuadre(const QStringList& cabecera, const QStringList& tabla, const PieCuadre& pie)
{
    QString texto;
    for (const QString& linea : cabecera)
        texto += CabeceraCuadre(linea) + kFinLinea;
    if (!cabecera.isEmpty())
        texto += kFinLinea;
    return texto + CuerpoCuadre(tabla, pie);
}

// ---------------------------------------------------------------- storing and printing

QString FechaConteoCuadre()
{
    return FechaHoraActual();
}

ResultadoCuadre ImprimirCuadre(const TextosCuadre& conjunto0, const TextosCuadre& conjunto1, const QString& sEntregado,
                               const std::optional<int>& pasoCierre)
{
    ResultadoCuadre r;
    const EstadoPrograma& e = Estado();
    clsConexion& cnn = CnnLocal();

    r.sFecha = FechaConteoCuadre();

    // The count number is read and used in one transaction with the stored lines.
    const bool bTransaccion = cnn.BeginTrans();
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(cnn, QStringLiteral(" SELECT MAX(dCuadreID) AS TOTAL FROM CUADRE_CAJA"), rs)) {
        if (bTransaccion)
            cnn.RollbackTrans();
        return r;
    }
    const QString maximo = rs.Vacio() ? QString() : NuloACadena(rs[QStringLiteral("TOTAL")]);
    r.nCuadreID = maximo.isEmpty() ? 1 : maximo.toInt() + 1;
    r.bNumerado = true;

    // "CUADRE CAJA Z1": every table line is stored; a failed one is reported by the
    // database layer and the others are still tried.
    const QStringList tabla0 = LineasTablaCuadre(conjunto0, sEntregado, true);
    bool bGuardado = true;
    for (int i = 0; i < tabla0.size(); ++i) {
        // Bound values: the line is stored exactly as printed, leading blanks included.
        if (!DBAdmin().EjecutarSentencia(cnn,
                                         QStringLiteral(" INSERT INTO CUADRE_CAJA(dCuadreFecha, dCuadreID, dCuadreLinea,"
                                                        " dCuadreDetalle) VALUES (?, ?, ?, ?)"),
                                         {r.sFecha, r.nCuadreID, i + 1, tabla0[i]}, true))
            bGuardado = false;
    }
    if (bTransaccion) {
        if (bGuardado && !cnn.CommitTrans()) {
            MsgInfo(cnn.ErrorTransaccion().text());
            bGuardado = false;
        }
        if (!bGuardado)
            cnn.RollbackTrans();
    } else if (!bGuardado) {
        DBAdmin().EjecutarSentencia(cnn, QStringLiteral(" DELETE FROM CUADRE_CAJA WHERE dCuadreFecha = ? AND dCuadreID = ?"),
                                    {r.sFecha, r.nCuadreID}, true);
    }
    r.bGuardado = bGuardado;

    PieCuadre pie;
    pie.fecha = QDate::currentDate();
    pie.sCaja = e.psCaja;
    pie.sVersion = VersionPrograma();

    pie.sCorrelativo = SiguienteCorrelativo(2);
    r.sTextoZ1 = TextoCuadreZ1(tabla0, pie);
    if (r.bGuardado && !ImprimirSegunModo(r.sTextoZ1, 2, e.pnFlagCortaPapelALT, QStringLiteral("Cuadre1")))
        r.bFalloImpresion = true;

    // "CUADRE CAJA": not stored, printed whatever happened to the first slip.
    CargarCabeceraImpresion();
    pie.sCorrelativo = SiguienteCorrelativo(1);
    r.sTexto = TextoCuadre(LineasCabecera(), LineasTablaCuadre(conjunto1, sEntregado, false), pie);
    if (!ImprimirSegunModo(r.sTexto, 1, e.pnFlagCortaPapel, QStringLiteral("Cuadre")))
        r.bFalloImpresion = true;

    r.bConcluido = r.bGuardado && !r.bFalloImpresion && (!pasoCierre || GuardarPasoCierre(*pasoCierre));
    return r;
}

} // namespace teskpos
