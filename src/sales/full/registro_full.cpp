#include "sales/full/registro_full.h"

#include <QSqlError>
#include <QString>
#include <algorithm>
#include <cmath>
#include <vector>

#include "core/clsDBAdmin.h"
#include "core/cola_impresion.h"
#include "core/conciliacion.h"
#include "core/config_en_memoria.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/entrada_venta.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/frmAutorizarOperacion.h"
#include "core/impresion.h"
#include "core/numeracion_documentos.h"
#include "core/pie_ticket.h"
#include "core/programa.h"
#include "core/puntos.h"
#include "core/sqltexto.h"
#include "core/tickets_pendientes.h"
#include "core/trabajos_pendientes.h"
#include "core/valores.h"
#include "sales/comun/datos_venta.h"
#include "sales/full/venta_full.h"

namespace teskpos {

namespace {

RegistroFull& Registro()
{
    static RegistroFull registro;
    return registro;
}

const QString kCero = QStringLiteral("0.00");

// ---- local statements (each served by the key or an index)

const QString kSqlMaximoOperacion = QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM Operacion");
const QString kSqlMaximoParalela = QStringLiteral("SELECT MAX(cOperCode) AS maximo FROM OperacionParalela");
// The sale that completes a LIQPAD (rows of type 3 that name it), and the LIQPAD
// still live.
const QString kSqlDocumentoLiquidacion = QStringLiteral(
    "SELECT (SELECT COUNT(*) FROM Operacion WHERE cOperCodeAnula = ? AND cOperTipo = 3) AS ventas,"
    " (SELECT COUNT(*) FROM OperacionParalela WHERE cOperCode = ? AND cOperTipo = 24 AND cEstado <> '0') AS vivas");
const QString kSqlAnterior = QStringLiteral(
    "SELECT cOperTipo,dOperFech,nTarjNumb,nMoneda,nMontoSoles,nMontoDolares,nEfectivoSoles,sGlosa "
    "FROM OPERACIONPARALELA WHERE cOperCode=?");
const QString kSqlParalela = QStringLiteral(
    " INSERT INTO OPERACIONPARALELA (cOperCode, cOperTipo, dOperFech, nTarjNumb,"
    " nMoneda, nMontoSoles, nMontoDolares, nEfectivoSoles, nVueltoSoles, sGlosa,"
    " cEstado, cCajaCodi, cFlagSincronizacion, cTurnoCodi, cUserDesc, cOpercodeRela, "
    " nEfectivoDolares, nVueltoDolares, cDocSerie, cDocCodigo, cDocTipo ) "
    " VALUES"
    " (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, '1', ?, '0', ?, ?, ? ,? ,?,?,?,?)");
const QString kSqlLineaParalela = QStringLiteral(
    " INSERT INTO OPERACIONPARALELAPRODUCTO (cAlmaCode, cOperCode, cProdCode, nProdCant,"
    " nProdPrecUnit, nDscto, nServicio,cSupervisor)"
    " VALUES"
    " (?, ?, ?, ?, ?, ?,?,?)");
const QString kSqlDineroParalela = QStringLiteral(
    " INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cProdCode, nProdCant, nProdPrecUnit,"
    " nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nmontosoles, nVueltoDolares,  cDocSerie, "
    "cDoccodigo, cdocTipo, cOpercodeAnula, IdLocal) "
    " VALUES"
    " (?, ?, ?, 0, 1, ?, ?, ?, ?, ?, ?,? ,?, ?, ?, ?, ?, ?)");
const QString kSqlTarjetaParalela = QStringLiteral(
    " INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cProdCode, nProdCant, nProdPrecUnit,"
    " nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nmontosoles, nVueltoDolares,  cDocSerie, "
    "cDoccodigo, cdocTipo, cOpercodeAnula, cemisor, IdLocal) "
    " VALUES"
    " (?, ?, ?, 0, 1, 0, 0, ?, 2, ?, ?,? ,0, ?, ?, ?, ?, '', ?)");
const QString kSqlLiquidada = QStringLiteral(" UPDATE OPERACIONPARALELA SET cEstado = '2' WHERE cOperCode = ?");
const QString kSqlLiquidar =
    QStringLiteral(" UPDATE OPERACIONPARALELA SET cOpercodeRela = ?, cEstado = '2' WHERE cOperCode = ?");
const QString kSqlLineaVenta = QStringLiteral(
    " INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit,"
    " nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi, nDscto, nServicio, cDocCodigo, cRuc, cDocSerie, "
    "cDocTipo, cEmisor, cOpercodeanula, idLocal,cSupervisor) "
    " VALUES"
    " (?, ?, ?, ?, ?, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?,?)");
const QString kSqlDineroVenta = QStringLiteral(
    " INSERT INTO OPERACION (cOperCode, cUserDesc, nTarjNumb, cProdCode, nProdCant, nProdPrecUnit,"
    " nMontoDolares, dOperFech, cOperTipo, cCajaCodi, cTurnoCodi,nmontosoles, nVueltoDolares, cDocCodigo, cRuc, "
    "cDocSerie, cDocTipo,cEmisor, cOpercodeAnula, IdLocal) "
    " VALUES"
    " (?, ?, ?, 0, 1, ?, ?, ?, ?, ?, ?,? ,?, ?, ?, ?, ?, ?, ?, ?)");
// The lines of a consumption note a LIQPAD settles, in the order they were taken.
const QString kSqlLineasNota = QStringLiteral(
    " SELECT O.cOperCode, O.cProdCode, O.nProdCant, O.nProdPrecUnit, O.nDscto, P.sProdDesc, P.sProdDescCrta"
    " FROM OperacionParalelaProducto O LEFT JOIN Producto P"
    " ON O.cProdCode = P.cProdCode AND O.cAlmaCode = P.cAlmaCode"
    " Where O.cOperCode = ? ORDER BY O.nItem");

// ---- values

double Numero(const QString& texto)
{
    return NumeroCelda(texto);
}

// Text columns are written as '' rather than Null, trimmed.
constexpr auto Texto = &TextoColumnaRecortado;

bool EsTipoQueGraba(int tipo)
{
    switch (tipo) {
    case kTipoEfectivo:
    case kTipoVoucher:
    case kTipoOC:
    case kTipoNC:
    case kTipoPADE:
    case kTipoPADV:
    case kTipoLIQPAD: return true;
    default: return false;
    }
}

// Sale kinds 4 to 8 become the parallel operations 20 to 24.
int TipoOperacion(int tipoVenta)
{
    return tipoVenta >= kTipoOC ? tipoVenta - kTipoOC + 20 : tipoVenta;
}

QString TipoDocumento(int tipo, bool bFactura)
{
    switch (tipo) {
    case 20: return kDocOC;
    case 21: return kDocNC;
    case 22: return kDocPADE;
    case 23: return kDocPADV;
    case 24: return kDocLIQPAD;
    default: return bFactura ? kDocFactura : kDocBoleta;
    }
}

// A cell read as the totals read it: a quantity never written counts 1, an empty
// one 0.
double NumeroDeCelda(const AlmacenLineas& gfax, int fila, int columna, const QString& siNuncaEscrita)
{
    const CeldaLinea& celda = gfax.Celda(fila, columna);
    if (!celda)
        return Numero(siNuncaEscrita);
    return Numero(*celda);
}

// One line of the operation (the screen's aLineas with the cells the rows take).
struct LineaRegistro {
    qint64 nProdCode = 0;
    QString sDescripcion;
    double nPrecio = 0;
    double nCantidad = 0;
    double nPorcentaje = 0; // signed
    bool bServicio = false;
    double nMontoServicio = 0;
    double nIgv = 0;
};

std::vector<LineaRegistro> LeerLineas(const AlmacenLineas& gfax)
{
    std::vector<LineaRegistro> lineas;
    for (int f = 0; f < gfax.Filas(); ++f) {
        LineaRegistro l;
        l.nProdCode = Entero(Numero(gfax.Texto(f, kColCodigo)));
        l.sDescripcion = gfax.Texto(f, kColDescripcion);
        l.nPrecio = NumeroDeCelda(gfax, f, kColPrecio, kCero);
        l.nCantidad = NumeroDeCelda(gfax, f, kColCantidad, QStringLiteral("1.00"));
        const double porcentaje = NumeroDeCelda(gfax, f, kColPorcentaje, kCero);
        l.nPorcentaje = gfax.Texto(f, kColSigno).trimmed() == QLatin1String("+") ? porcentaje : -porcentaje;
        l.bServicio = gfax.Texto(f, kColServicio).trimmed() == QLatin1String("SI");
        l.nMontoServicio = Numero(gfax.Texto(f, kColMontoServicio));
        l.nIgv = Numero(gfax.Texto(f, kColIgv));
        lineas.push_back(l);
    }
    return lineas;
}

// The money of the operation, in cents.
struct Montos {
    qint64 totalSoles = 0;
    qint64 totalDolares = 0;
    qint64 efectivoSoles = 0;   // iEfectivo
    qint64 efectivoDolares = 0;
    qint64 vueltoSoles = 0;     // iVuelto
    qint64 vueltoDolares = 0;   // iVueltoDolares
    int moneda = 0;             // PADE, PADV: 1 soles, 2 dollars
    qint64 relacionada = 0;
    qint64 tarjetas = 0;        // the card payments of an accepted split
    // The sales document that completes a liquidation: the cash and change above
    // are the LIQPAD's, which took or gave them (checked when it was recorded), for
    // its ticket; its money row takes its own boxes.
    bool bDeLaLiquidacion = false;
};

// The operation's money from what the screen shows (read once, in cents).
Montos CalcularMontos(const VentaFull& v, const DineroVenta& d, int tipo, qint64 liquidacion)
{
    const double tc = Estado().pnTipoCambio;
    Montos m;
    m.tarjetas = v.piEmitevoucher == 1 ? d.tarjetas : 0;
    const auto dePantalla = [&] {
        m.efectivoSoles = d.efectivoSoles;
        m.efectivoDolares = d.efectivoDolares;
        m.vueltoSoles = d.vueltoSoles;
        m.vueltoDolares = d.vueltoDolares;
    };
    const auto deLiquidacion = [&] {
        m.efectivoSoles = d.liqEfectivoSoles;
        m.efectivoDolares = d.liqEfectivoDolares;
        m.vueltoSoles = d.liqVueltoSoles;
        m.vueltoDolares = d.liqVueltoDolares;
    };
    switch (tipo) {
    case 1:
    case 2:
    case 5:
        m.totalSoles = d.total;
        // The sales document of a liquidation prints the money the LIQPAD took or
        // gave (the cash and the cards); its money row is its own (GrabarVenta).
        m.bDeLaLiquidacion = v.bLiquidaNC;
        if (m.bDeLaLiquidacion)
            deLiquidacion();
        else
            dePantalla();
        break;
    case 20:
    case 21:
        m.totalSoles = d.total;
        m.totalDolares = d.totalDolares;
        dePantalla();
        if (tipo == 21)
            m.relacionada = Entero(Numero(v.txtTX));
        else if (v.bLiquidaNC)
            m.relacionada = liquidacion;
        break;
    case 24:
        m.totalSoles = d.total;
        m.totalDolares = d.totalDolares;
        if (v.piEmitevoucher == 1)
            deLiquidacion();
        else
            dePantalla();
        break;
    case 22:
    case 23:
        if (d.padeDolares > 0) {
            m.moneda = 2;
            m.totalDolares = d.padeDolares;
            m.totalSoles = SolesDeDolares(d.padeDolares, tc);
        } else if (d.pagoAdelantado > 0) {
            m.moneda = 1;
            m.totalSoles = d.pagoAdelantado;
            m.totalDolares = tc != 0 ? formato::Centimos(Soles(d.pagoAdelantado) / tc) : 0;
        }
        if (tipo == 23 && v.piEmitevoucher == 1) {
            // A PADV paid by card vouchers: its cash is only what the cards left to
            // pay (the split's cash), the cards are the card row's.
            m.efectivoSoles = std::max<qint64>(0, d.efectivoSoles);
            m.vueltoSoles = d.vueltoSoles;
        } else {
            m.efectivoSoles = d.pagoAdelantado;
            m.efectivoDolares = d.padeDolares;
        }
        break;
    default: break;
    }
    m.vueltoSoles = std::max<qint64>(0, m.vueltoSoles);
    m.vueltoDolares = std::max<qint64>(0, m.vueltoDolares);
    if (tipo >= 20)
        m.efectivoDolares = std::max<qint64>(0, m.efectivoDolares);
    return m;
}

// The cash and change the screen's boxes hold (a negative change counts 0).
Montos DineroDeLaPantalla(const DineroVenta& d)
{
    Montos m;
    m.efectivoSoles = d.efectivoSoles;
    m.efectivoDolares = d.efectivoDolares;
    m.vueltoSoles = std::max<qint64>(0, d.vueltoSoles);
    m.vueltoDolares = std::max<qint64>(0, d.vueltoDolares);
    return m;
}

// Everything the transaction needs, settled before it.
struct Operacion {
    int tipo = 0;
    int tipoFila = 1;            // 1 EFECTIVO, 2 VOUCHER (sales)
    bool bParalela = false;
    QString sRuc;
    QString sTipoDoc;
    QString sFecha;
    QString sTarjeta;
    QVariant idLocal;
    QString sGlosa;
    short nImpresora = 1;
    std::vector<LineaRegistro> lineas;
    DineroVenta dinero;          // the screen's money, read once
    Montos montos;
    qint64 liquidacion = 0;      // the LIQPAD a liquidation's sales document (or O/C) completes
    MaximosLogistica maximoLogistica;
    QString sTiposTarjeta;       // sales: "," + code of each card
};

// What the transaction settled.
struct Grabacion {
    qint64 nOperCode = 0;
    NumeroDocumento documento;
    QString sTicket;
};

enum class Resultado { Grabada, Fallo, Repetida };

// The PADV recorded just before is this one: the same minute, card, currency,
// amounts, cash and gloss.
std::optional<bool> EsPadvRepetido(const Operacion& o, qint64 nOperCode)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlAnterior, {nOperCode - 1}, rs))
        return std::nullopt;
    if (rs.Vacio())
        return false;
    const auto campo = [&rs](const char* nombre) { return rs.Campo(QString::fromLatin1(nombre)); };
    const auto centimos = [&](const char* nombre) {
        return formato::Centimos(Numero(NuloACadena(campo(nombre))));
    };
    return Entero(Numero(NuloACadena(campo("cOperTipo")))) == 23
           && NuloACadena(campo("dOperFech")).left(16) == o.sFecha.left(16)
           && NuloACadena(campo("nTarjNumb")) == o.sTarjeta
           && Entero(Numero(NuloACadena(campo("nMoneda")))) == o.montos.moneda
           && centimos("nMontoSoles") == o.montos.totalSoles
           && centimos("nMontoDolares") == o.montos.totalDolares
           && centimos("nEfectivoSoles") == o.montos.efectivoSoles
           && NuloACadena(campo("sGlosa")) == o.sGlosa.trimmed();
}

bool Ejecutar(const QString& sql, const QVariantList& valores)
{
    return DBAdmin().EjecutarSentencia(CnnLocal(), sql, valores, true);
}

bool GrabarParalela(const VentaFull& v, const Operacion& o, const Grabacion& g)
{
    const EstadoPrograma& e = Estado();
    const Montos& m = o.montos;
    const NumeroDocumento& d = g.documento;
    if (!Ejecutar(kSqlParalela, {g.nOperCode, o.tipo, Texto(o.sFecha), Texto(o.sTarjeta), m.moneda,
                                 Soles(m.totalSoles), Soles(m.totalDolares), Soles(m.efectivoSoles),
                                 Soles(m.vueltoSoles), Texto(o.sGlosa), Texto(e.psCaja), Texto(e.psTurno),
                                 Texto(e.psUsuario), m.relacionada, Soles(m.efectivoDolares), Soles(m.vueltoDolares),
                                 Texto(d.sSerie), d.nNumero, Texto(d.sTipoDoc)}))
        return false;

    if (o.tipo == 20 || o.tipo == 21) {
        const double servicio = Numero(e.psPorcServ);
        for (const LineaRegistro& l : o.lineas) {
            if (!Ejecutar(kSqlLineaParalela,
                          {Texto(e.psAlmacen), g.nOperCode, l.nProdCode, std::abs(l.nCantidad), l.nPrecio,
                           l.nPorcentaje, l.bServicio ? servicio : 0.0,
                           l.nPorcentaje == 0 ? QVariant(QStringLiteral("")) : Texto(v.acceso.txtsupervisor)}))
                return false;
        }
    }

    // The money of an O/C or LIQPAD that took or gave cash.
    qint64 relacionadaDinero = 0;
    if ((o.tipo == 20 || o.tipo == 24)
        && (m.efectivoDolares > 0 || m.efectivoSoles > 0 || m.vueltoSoles > 0 || m.vueltoDolares > 0)) {
        int tipoDinero = 1;
        if (v.bLiquidaNC) {
            tipoDinero = 3;
            relacionadaDinero = o.liquidacion;
        } else if (m.efectivoSoles == 0 && v.piEmitevoucher == 1) {
            tipoDinero = 2;
        }
        if (!Ejecutar(kSqlDineroParalela, {g.nOperCode, Texto(e.psUsuario), Texto(o.sTarjeta), Soles(-m.vueltoSoles),
                                           Soles(m.efectivoDolares), Texto(o.sFecha), tipoDinero, Texto(e.psCaja),
                                           Texto(e.psTurno), Soles(m.efectivoSoles), Soles(m.vueltoDolares),
                                           Texto(d.sSerie), d.nNumero, Texto(d.sTipoDoc), relacionadaDinero,
                                           o.idLocal}))
            return false;
    }

    // The card payments of an accepted split.
    if (v.piEmitevoucher == 1) {
        if (!Ejecutar(kSqlTarjetaParalela, {g.nOperCode, Texto(e.psUsuario), Texto(o.sTarjeta), Texto(o.sFecha),
                                            Texto(e.psCaja), Texto(e.psTurno), Soles(m.tarjetas), Texto(d.sSerie),
                                            d.nNumero, Texto(d.sTipoDoc), relacionadaDinero, o.idLocal}))
            return false;
    }

    // A LIQPAD settles itself and every operation it lists.
    if (o.tipo == 24) {
        if (!Ejecutar(kSqlLiquidada, {g.nOperCode}))
            return false;
        for (const auto& lista : v.lvwTX)
            for (const FilaLiquidacion& fila : lista)
                if (!Ejecutar(kSqlLiquidar, {g.nOperCode, Entero(Numero(fila.cOperCode))}))
                    return false;
    }
    return true;
}

bool GrabarVenta(const VentaFull& v, const Operacion& o, const Grabacion& g)
{
    const EstadoPrograma& e = Estado();
    const NumeroDocumento& d = g.documento;
    const qint64 relacionada = v.bLiquidaNC ? o.liquidacion : 0;
    const double servicio = Numero(e.psPorcServ);
    const int tipoFila = v.bLiquidaNC ? 3 : o.tipoFila;
    for (const LineaRegistro& l : o.lineas) {
        if (!Ejecutar(kSqlLineaVenta,
                      {g.nOperCode, Texto(e.psUsuario), Texto(o.sTarjeta), Texto(e.psAlmacen), l.nProdCode,
                       l.nCantidad, l.nPrecio, Texto(o.sFecha), tipoFila, Texto(e.psCaja), Texto(e.psTurno),
                       l.nPorcentaje, l.bServicio ? servicio : 0.0, d.nNumero, Texto(o.sRuc), Texto(d.sSerie),
                       Texto(d.sTipoDoc), Texto(o.sTiposTarjeta), relacionada, o.idLocal,
                       l.nPorcentaje == 0 ? QVariant(QStringLiteral("")) : Texto(v.acceso.txtsupervisor)}))
            return false;
    }

    // The money row, when cash was taken or change given, as the screen's boxes hold
    // them. The sales document that completes a liquidation records its own boxes
    // too (its total, paid out of the advance): the cash the LIQPAD took or gave
    // back is in the LIQPAD's own money row, and is not counted again here.
    const Montos m = v.bLiquidaNC ? DineroDeLaPantalla(o.dinero) : o.montos;
    if (m.efectivoDolares > 0 || m.efectivoSoles > 0 || m.vueltoSoles > 0 || m.vueltoDolares > 0) {
        if (!Ejecutar(kSqlDineroVenta, {g.nOperCode, Texto(e.psUsuario), Texto(o.sTarjeta), Soles(-m.vueltoSoles),
                                        Soles(m.efectivoDolares), Texto(o.sFecha), v.bLiquidaNC ? 3 : 1,
                                        Texto(e.psCaja), Texto(e.psTurno), Soles(m.efectivoSoles),
                                        Soles(m.vueltoDolares), d.nNumero, Texto(o.sRuc), Texto(d.sSerie),
                                        Texto(d.sTipoDoc), Texto(o.sTiposTarjeta), relacionada, o.idLocal}))
            return false;
    }
    return true;
}

// The lines of the consumption notes a LIQPAD settles. std::nullopt when a query
// failed (its message has been shown).
std::optional<std::vector<NotaConsumoTicket>> LeerNotas(const VentaFull& v)
{
    std::vector<NotaConsumoTicket> notas;
    for (const FilaLiquidacion& fila : v.lvwTX[1]) {
        NotaConsumoTicket nota;
        nota.cOperCode = Entero(Numero(fila.cOperCode));
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLineasNota, {nota.cOperCode}, rs))
            return std::nullopt;
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            LineaNotaTicket l;
            l.nCantidad = formato::Redondear(Numero(NuloACadena(rs.Campo(QStringLiteral("nProdCant")))), 0);
            l.nPrecio = Numero(NuloACadena(rs.Campo(QStringLiteral("nProdPrecUnit"))));
            l.nDscto = Numero(NuloACadena(rs.Campo(QStringLiteral("nDscto"))));
            l.sDescripcion = NuloACadena(rs.Campo(QStringLiteral("sProdDescCrta")));
            nota.lineas.push_back(l);
        }
        notas.push_back(nota);
    }
    return notas;
}

// The ticket's data but for the number, the correlative and the notes.
DatosTicketFull DatosTicket(const VentaFull& v, const Operacion& o)
{
    const EstadoPrograma& e = Estado();
    const Montos& m = o.montos;
    DatosTicketFull t;
    t.iTipoVenta = o.tipo;
    t.cabecera = CabeceraEnMemoria();
    t.sRuc = o.sRuc;
    t.sTarjeta = o.sTarjeta;
    t.sNombres = v.txtNombres;
    t.sSerieImpresora = o.nImpresora == 1 ? e.psSerieImpresora1 : e.psSerieImpresora2;
    t.nDolaresRecibidos = Soles(m.efectivoDolares);
    t.nTipoCambio = e.pnTipoCambio;
    for (const LineaRegistro& l : o.lineas)
        t.lineas.push_back(
            {l.sDescripcion, l.nCantidad, l.nPrecio, l.nPorcentaje, l.bServicio, l.nMontoServicio, l.nIgv});
    t.nTotal = Soles(m.totalSoles);
    t.nTotalPA = Soles(o.dinero.totalPA);
    t.iEfectivo = Soles(m.efectivoSoles);
    t.iVuelto = Soles(m.vueltoSoles);
    t.iVueltoDolares = Soles(m.vueltoDolares);
    t.bAdelantoDolares = m.moneda == 2;
    t.nAdelanto = Soles(t.bAdelantoDolares ? o.dinero.padeDolares : o.dinero.pagoAdelantado);
    t.bLiquidaNC = v.bLiquidaNC;
    t.piEmitevoucher = v.piEmitevoucher;
    if (v.prsPagoTarjeta)
        t.pagos = *v.prsPagoTarjeta;
    t.liquidacion = {Soles(o.dinero.liqEfectivoSoles), Soles(o.dinero.liqEfectivoDolares), Soles(o.dinero.liqPade),
                     Soles(o.dinero.liqVueltoSoles), Soles(o.dinero.liqVueltoDolares)};
    t.bAcceso = v.acceso.bAcceso;
    t.sSupervisor = v.acceso.txtsupervisor;
    t.sPorcServ = e.psPorcServ;
    t.sUsuario = e.psUsuario;
    t.sCaja = e.psCaja;
    t.sTurno = e.psTurno;
    t.sVersion = VersionPrograma();
    t.sPie = PieTicket();
    return t;
}

// Everything the operation writes, inside the caller's transaction.
Resultado Grabar(const VentaFull& v, const Operacion& o, DatosTicketFull& ticket, Grabacion& g)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), o.bParalela ? kSqlMaximoParalela : kSqlMaximoOperacion, rs))
        return Resultado::Fallo;
    g.nOperCode = (rs.Vacio() ? 0 : Entero(Numero(NuloACadena(rs.Campo(QStringLiteral("maximo")))))) + 1;

    if (o.tipo == 23) {
        const std::optional<bool> repetido = EsPadvRepetido(o, g.nOperCode);
        if (!repetido)
            return Resultado::Fallo;
        if (*repetido)
            return Resultado::Repetida;
    }

    const EstadoPrograma& e = Estado();
    const std::optional<NumeroDocumento> documento =
        NumerarDocumento(o.sTipoDoc, e.psCaja, o.maximoLogistica.nMaximo, g.nOperCode, e.psUsuario,
                         o.maximoLogistica.nOtrasCajas, o.maximoLogistica.sSerie);
    if (!documento)
        return Resultado::Fallo;
    g.documento = *documento;

    if (!(o.bParalela ? GrabarParalela(v, o, g) : GrabarVenta(v, o, g)))
        return Resultado::Fallo;
    // A LIQPAD owes its sales document from its commit on; the sale that completes
    // it pays that debt in its own commit.
    // (A work left under the same key names a LIQPAD that is no longer there.)
    if (o.tipo == 24
        && (!QuitarTrabajoPendiente(kTrabajoDocumentoLiquidacion, ClaveDocumentoLiquidacion(g.nOperCode))
            || !RegistrarTrabajoPendiente(kTrabajoDocumentoLiquidacion, ClaveDocumentoLiquidacion(g.nOperCode),
                                          {{QStringLiteral("serie"), g.documento.sSerie},
                                           {QStringLiteral("numero"), QString::number(g.documento.nNumero)}})))
        return Resultado::Fallo;
    if (!o.bParalela && v.bLiquidaNC
        && !QuitarTrabajoPendiente(kTrabajoDocumentoLiquidacion, ClaveDocumentoLiquidacion(Entero(Numero(v.txtLiq)))))
        return Resultado::Fallo;

    // The ticket, with the stored number and the printer's next correlative.
    if (o.tipo == 24) {
        const std::optional<std::vector<NotaConsumoTicket>> notas = LeerNotas(v);
        if (!notas)
            return Resultado::Fallo;
        ticket.notas = *notas;
    }
    ticket.sSerie = g.documento.sSerie;
    ticket.nNumero = g.documento.nNumero;
    ticket.sCorrelativo = SiguienteCorrelativo(o.nImpresora);
    ticket.momento = MomentoTicketFull();
    ticket.idioma = IdiomaTicketFull();
    g.sTicket = TextoTicketFull(ticket);

    if (!MarcarTicketPendiente({o.bParalela ? kOrigenParalela : kOrigenVenta, g.nOperCode, g.documento.sTipoDoc,
                                g.documento.sSerie, g.documento.nNumero, o.sFecha}))
        return Resultado::Fallo;
    return Resultado::Grabada;
}

QString TextoErrorTransaccion(const QString& paso)
{
    return QStringLiteral("No se pudo ") + paso + QStringLiteral(" la grabación de la operación: ")
           + CnnLocal().ErrorTransaccion().text();
}

// What the operation takes of the customer and its lines, for the checks of the
// screen's boxes: the card and site, the RUC of a sale, the quantity of each line
// of the kinds that record lines (as the rows take it: its absolute value).
EntradaVenta EntradaDeOperacion(const VentaFull& v)
{
    EntradaVenta e{v.txtTarjeta, v.txtLocal, {}, {}, kCantidadMaximaFull};
    if (v.iTipoVenta == kTipoEfectivo || v.iTipoVenta == kTipoVoucher)
        e.sRuc = v.txtRUC;
    if (TipoOperacion(v.iTipoVenta) < 22)
        for (int f = 0; f < v.gfax.Filas(); ++f)
            e.cantidades.push_back(std::abs(NumeroDeCelda(v.gfax, f, kColCantidad, QStringLiteral("1.00"))));
    return e;
}

// The common end: the card payments are kept only for an accepted split.
ResultadoRegistroFull Fin(VentaFull& v, ResultadoRegistroFull r)
{
    if (v.piEmitevoucher != 1)
        v.prsPagoTarjeta.reset();
    return r;
}

} // namespace

void EstablecerRegistroFull(RegistroFull registro)
{
    Registro() = std::move(registro);
}

ResultadoRegistroFull RegistrarOperacion(VentaFull& venta, QWidget* padre)
{
    if (Registro())
        return Registro()(venta, padre);
    OpcionNoDisponible(QStringLiteral("Registrar Operación"));
    return {};
}

ResultadoRegistroFull RegistrarOperacionConPago(VentaFull& venta, QWidget* padre, const PagoFull& pagar)
{
    // Held from the command on: the card split typed in "Caja Voucher" is part of
    // the recording, and so is the turn it is recorded on.
    const GrabacionEnCurso grabacion;
    if (!grabacion.CajaAbierta())
        return {};
    if (pagar && !pagar(venta))
        return {};
    return RegistrarOperacion(venta, padre);
}

QString MensajeTicketFullNoImpreso(const QString& sSerie, qint64 nNumero)
{
    return QStringLiteral("La operación quedó registrada con el documento ") + sSerie + QStringLiteral("-")
           + NumeroTicketFull(nNumero) + QStringLiteral(", pero el ticket no se pudo imprimir. Puede reimprimirlo.");
}

ResultadoRegistroFull RegistrarOperacionFull(VentaFull& v, QWidget* padre)
{
    ResultadoRegistroFull r;
    // Numbers above the back office's before one is handed out, on an open turn;
    // then nothing else changes the desk until the operation ends (the
    // supervisor's authorisation and its messages included).
    const GrabacionEnCurso grabacion;
    if (!grabacion.CajaAbierta())
        return r;
    const int tipoVenta = v.iTipoVenta;
    if (!EsTipoQueGraba(tipoVenta))
        return r;
    if (!RevisarEntradaVenta(EntradaDeOperacion(v)))
        return Fin(v, r);
    EstadoPrograma& e = Estado();

    // The code of a LIQPAD is kept only for the operation that completes it.
    if (!v.bLiquidaNC && tipoVenta != kTipoLIQPAD)
        v.txtLiq.clear();

    if (v.piEmitevoucher != 1)
        CalculaTotales(v);
    // A total beyond what the boxes hold would be read as 0.
    if (const std::optional<QString> exceso = ExcesoVenta(v)) {
        Mensaje(*exceso);
        return Fin(v, r);
    }
    ConectarBDCliente(true);

    Operacion o;
    const bool bVenta = tipoVenta == kTipoEfectivo || tipoVenta == kTipoVoucher;
    o.sRuc = bVenta ? v.txtRUC.trimmed() : QString();
    o.tipoFila = tipoVenta == kTipoVoucher ? 2 : 1;

    // A surcharge or discount needs a supervisor.
    for (int f = 0; f < v.gfax.Filas() && !v.acceso.bAcceso; ++f) {
        const QString porcentaje = v.gfax.Texto(f, kColPorcentaje);
        if (Numero(porcentaje.isEmpty() ? QStringLiteral("0") : porcentaje) != 0)
            v.acceso.bAcceso = true;
    }
    if (v.acceso.bAcceso && !SolicitarAutorizacion(v.acceso, padre))
        return Fin(v, r);

    // An advance payment of something.
    if (tipoVenta == kTipoPADE || tipoVenta == kTipoPADV) {
        formato::ReglaNumero regla;
        regla.bNegativo = true;
        const auto leer = [&regla](const QString& caja) {
            return formato::LeerNumero(caja.trimmed().isEmpty() ? kCero : caja, regla);
        };
        const std::optional<double> soles = leer(v.txtPagoAdelantado);
        const std::optional<double> dolares = leer(v.txtPADEDolares);
        r.sFoco = QStringLiteral("txtPagoAdelantado");
        if (!soles || !dolares) {
            Mensaje(kMensajeMontoNoValido);
            return Fin(v, r);
        }
        if (*soles < 0 || *dolares < 0 || (*soles == 0 && *dolares == 0)) {
            Mensaje(kMensajeCantidadMayorCero);
            return Fin(v, r);
        }
        r.sFoco.clear();
    }

    // Cash boxes left at 0: the cashier was given exactly the total.
    if (tipoVenta == kTipoEfectivo || tipoVenta == kTipoOC) {
        for (QString* caja : {&v.txtEfectivoDolares, &v.txtEfectivoSoles})
            if (caja->trimmed().isEmpty())
                *caja = kCero;
        if (CentimosCaja(v.txtEfectivoDolares) == 0 && CentimosCaja(v.txtEfectivoSoles) == 0)
            v.txtEfectivoSoles = v.txtSoles;
    }

    o.tipo = TipoOperacion(tipoVenta);
    o.bParalela = o.tipo >= 20;
    o.nImpresora = o.bParalela ? 2 : 1;
    if (o.tipo != 2 && v.piEmitevoucher != 1)
        v.prsPagoTarjeta.reset();
    // The liquidation figures a sale (or O/C) after a LIQPAD prints: a blank one
    // reads "0.00" from now on.
    if (v.bLiquidaNC && (tipoVenta == kTipoEfectivo || tipoVenta == kTipoVoucher || tipoVenta == kTipoOC))
        for (QString* caja : {&v.txtliqefectivosoles, &v.txtliqefectivodolares, &v.txtliqpade, &v.txtliqvueltosoles,
                              &v.ttxliqvueltodolares})
            if (caja->trimmed().isEmpty())
                *caja = kCero;

    // From here on the operation works on the money the screen shows, read once.
    o.dinero = LeerDinero(v);
    if (o.tipo == 1 && (o.dinero.vueltoSoles != 0 || o.dinero.vueltoDolares != 0))
        o.tipo = 5;
    v.iTipoVenta = o.tipo;

    if (o.tipo >= 22) {
        v.nProducto = -1;
    } else {
        o.lineas = LeerLineas(v.gfax);
        v.nProducto = v.gfax.UltimaFila();
    }
    o.sTarjeta = NormalizarTarjeta(v.txtTarjeta);
    const QString sitio = v.txtLocal.trimmed();
    if (const std::optional<double> id = formato::LeerNumero(sitio, {false, false, false, 0, 99999}))
        o.idLocal = Entero(*id);
    o.sTipoDoc = TipoDocumento(o.tipo, !o.sRuc.isEmpty());
    o.sGlosa = o.tipo == 20 ? v.txtNombres : v.txtGlosa;

    o.liquidacion = Entero(Numero(v.txtLiq));
    o.montos = CalcularMontos(v, o.dinero, o.tipo, o.liquidacion);
    // The cash of a cash sale or O/C adds up to its total, to the cent, as the
    // boxes showed it (the money a liquidation's sales document prints is the
    // LIQPAD's, checked when that was recorded; its boxes are the screen's own,
    // set to its total with the cash frame hidden).
    const Montos& m = o.montos;
    if ((o.tipo == 1 || o.tipo == 5 || o.tipo == 20) && !m.bDeLaLiquidacion
        && !CuentaCuadra(m.totalSoles, m.efectivoSoles, m.efectivoDolares, m.vueltoSoles, m.vueltoDolares,
                         e.pnTipoCambio)) {
        Mensaje(kMensajeErrorCalculo);
        return Fin(v, r);
    }
    if (!o.bParalela && v.prsPagoTarjeta)
        for (const PagoTarjeta& p : *v.prsPagoTarjeta)
            o.sTiposTarjeta += QStringLiteral(",") + p.cod_tar.trimmed();

    DatosTicketFull ticket = DatosTicket(v, o);
    if (InconsistenciaVoucher(ticket))
        Mensaje(kMensajeInconsistencia);

    o.sFecha = FechaHoraActual();
    o.maximoLogistica = MaximoLogisticaFull(e.psCaja, o.sTipoDoc);

    // One transaction: code, number, rows, correlative and the ticket owed.
    clsConexion& cnn = CnnLocal();
    switch (IniciarGrabacion(e.psTurno)) {
    case InicioGrabacion::Iniciada: break;
    case InicioGrabacion::CajaCerrada: return Fin(v, r);
    case InicioGrabacion::Fallo: MsgInfo(TextoErrorTransaccion(QStringLiteral("iniciar"))); return Fin(v, r);
    }
    Grabacion g;
    const Resultado resultado = Grabar(v, o, ticket, g);
    if (resultado != Resultado::Grabada) {
        cnn.RollbackTrans();
        if (resultado == Resultado::Repetida)
            Mensaje(kMensajeOperacionRepetida);
        return Fin(v, r);
    }
    if (!cnn.CommitTrans()) {
        MsgInfo(TextoErrorTransaccion(QStringLiteral("completar")));
        cnn.RollbackTrans();
        return Fin(v, r);
    }

    r.bGrabada = true;
    r.iTipoOperacion = o.tipo;
    r.nOperCode = g.nOperCode;
    r.sTipoDoc = g.documento.sTipoDoc;
    r.sSerie = g.documento.sSerie;
    r.nNumero = g.documento.nNumero;
    r.bNumeroCorregido = g.documento.nNumero != g.documento.nGenerado;
    r.sFecha = o.sFecha;
    r.sTicket = g.sTicket;
    if (r.sTipoDoc == kDocFactura)
        e.psSerieFactura = r.sSerie;
    else if (r.sTipoDoc == kDocBoleta)
        e.psSerieBoleta = r.sSerie;
    v.txtGlosa = o.sGlosa;

    AnunciarCorreccionNumero(g.documento);

    // A LIQPAD leaves its figures and its code for the sales document that follows.
    if (o.tipo == 24) {
        if (v.piEmitevoucher != 1) {
            const auto copia = [](const QString& caja) { return caja.trimmed().isEmpty() ? kCero : caja; };
            v.txtliqefectivodolares = copia(v.txtEfectivoDolares);
            v.txtliqefectivosoles = copia(v.txtEfectivoSoles);
            v.txtliqvueltosoles = copia(v.txtVueltoSoles);
            v.ttxliqvueltodolares = copia(v.txtVueltoDolares);
        }
        v.txtliqpade = v.txtTotalPA.trimmed().isEmpty() ? kCero : v.txtTotalPA;
        v.txtLiq = QString::number(g.nOperCode);
        r.cOperCodeLiquidacion = g.nOperCode;
    }

    // The drawer, then the ticket. With the program's print queue and a printer
    // that takes raw jobs, both go to its worker (which alone writes to the
    // printers, one job after the other) and the screen is free at once; the
    // ticket's outcome is reported when the worker is done.
    const bool bEnCola = ImpresionDiferida() && ModoImpresion(o.nImpresora) == 1;
    if (LeerConfigEnMemoria(kSeccionParametros, QStringLiteral("GAVETA"), e.psRutaConfig).trimmed().toUpper()
        == QStringLiteral("S")) {
        SeleccionarImpresora(e.kPAR_IMPRESORA);
        const QString modelo = LeerConfigEnMemoria(kSeccionParametros, QStringLiteral("PRINTER"), e.psRutaConfig);
        if (bEnCola)
            AbrirGavetaEnCola(modelo, 1);
        else
            AbrirGaveta(modelo, 1);
    }
    const auto atendido = [origen = o.bParalela ? kOrigenParalela : kOrigenVenta, nOperCode = r.nOperCode,
                           sSerie = r.sSerie, nNumero = r.nNumero](bool bImpreso) {
        if (!bImpreso)
            Dialogos().Mensaje(MensajeTicketFullNoImpreso(sSerie, nNumero), IconoMensaje::Exclamacion);
        TicketAtendido(origen, nOperCode);
    };
    if (bEnCola) {
        r.impresion = ImpresionTicketFull::EnCola;
        EncolarTicketFull(r.sTicket, o.nImpresora, r.nOperCode, atendido,
                          NotaTicketImpreso(o.bParalela ? kOrigenParalela : kOrigenVenta, r.nOperCode));
        return Fin(v, r);
    }
    const QString origen = o.bParalela ? kOrigenParalela : kOrigenVenta;
    r.impresion =
        ImprimirTicketFull(r.sTicket, o.nImpresora, r.nOperCode, NotaTicketImpreso(origen, r.nOperCode).alEnviar);
    atendido(r.impresion != ImpresionTicketFull::Fallido);
    return Fin(v, r);
}

QString ClaveDocumentoLiquidacion(qint64 cOperCodeLiquidacion)
{
    return Estado().psCaja.trimmed() + QLatin1Char('-') + QString::number(cOperCodeLiquidacion);
}

EjecucionTrabajo VerificarDocumentoLiquidacion(const TrabajoPendiente& t)
{
    const qint64 codigo = t.cClave.section(QLatin1Char('-'), -1).toLongLong();
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlDocumentoLiquidacion, {codigo, codigo}, rs) || rs.Vacio())
        return {ResultadoTrabajo::Reintentar, {}};
    // Issued since (or the LIQPAD no longer live): nothing is owed.
    if (rs[QStringLiteral("ventas")].toLongLong() > 0 || rs[QStringLiteral("vivas")].toLongLong() == 0)
        return {ResultadoTrabajo::Hecho, {}};
    return {ResultadoTrabajo::Reintentar,
            QStringLiteral("la liquidación ") + t.datos.value(QStringLiteral("serie")).toString() + QLatin1Char('-')
                + t.datos.value(QStringLiteral("numero")).toString() + QStringLiteral(" no tiene su boleta de venta")};
}

void RegistrarDocumentoLiquidacionPendiente()
{
    RegistrarEjecutorTrabajo(kTrabajoDocumentoLiquidacion, std::nullopt,
                             QStringLiteral("boleta de venta de una liquidación (LIQPAD) sin emitir"),
                             VerificarDocumentoLiquidacion);
}

QStringList ConsultasLocalesRegistroFull()
{
    return {kSqlMaximoOperacion, kSqlMaximoParalela, kSqlAnterior, kSqlLiquidada, kSqlLiquidar, kSqlLineasNota};
}

} // namespace teskpos
