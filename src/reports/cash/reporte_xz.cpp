#include "reports/cash/reporte_xz.h"

#include <QSqlError>
#include <memory>
#include <optional>

#include "core/conciliacion.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/marcas_caja.h"
#include "core/programa.h"
#include "core/servidores.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/impresion.h"
#include "core/sqltexto.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/principal.h"
#include "reports/cash/bloques_reporte.h"
#include "reports/cash/cifras_operacion.h"
#include "reports/cash/ejecucion_reporte.h"
#include "reports/cash/igv_servicio.h"
#include "reports/cash/reporte_fecha.h"

namespace teskpos {

namespace {

using formato::CampoMonto;
using formato::Espacios;
using formato::Formato;
using formato::FormatoFecha;

const QString kPatronMonto = QStringLiteral("###,###,##0.00");
const QString kPatronFechaHora = QStringLiteral("yyyy-MM-dd HH:mm:ss");
const QString kRegla = RayaTicket(QLatin1Char('='));
const QString kGuiones = RayaTicket();
const QString kMensajeTipoCambio = QStringLiteral("Para registrar ventas en dólares debe registrar el tipo de cambio");

// Every figure of a scope comes from one pass over its rows (cifras_operacion.h);
// the product list joins the quantities of that pass with their products.

// -- Quantities sold per product. The product row is the one of the warehouse the
// -- line was sold from, so that a product kept in several warehouses counts once.
const QString kSqlProductos = QStringLiteral(
    " SELECT P.cProdCode, SUM(V.nProdCant) AS TotalItem, MAX(P.sProdDescCrta) AS Producto,"
    "        MAX(P.cCodCatalogo) AS Catalogo"
    "   FROM Producto P JOIN ") + FilasCantidadesProductos(QStringLiteral("V")) + QStringLiteral(
    "     ON P.cProdCode = V.cProdCode AND P.cAlmaCode = V.cAlmaCode"
    "  GROUP BY P.cProdCode HAVING SUM(V.nProdCant) > 0 ORDER BY P.cProdCode");

const QString kSqlApertura = QStringLiteral("SELECT nImporApertSol, nImporApertDol FROM Configuracion");

const QString kSqlTipoCambio = QStringLiteral(" SELECT nTipoCambMont FROM Tipo_Cambio WHERE substr(dTipoCambFech, 1, 10) = ?");

// -- The next Z number of printer 1 and its accumulated total.
const QString kSqlNumeroZ = QStringLiteral("SELECT idz + 1 AS cod, maxid, Imac FROM _Tmp1 WHERE prn = 1");

// -- The open period's snapshot, written by the closing's Z1 and not counted by a Z
// -- yet (its IdZ, which notes the advance documents the Z counted).
const QString kSqlZEnInstantanea = QStringLiteral(
    "UPDATE CabeceraZ SET nCodigoZ = ?, nAcumuladoZ = (SELECT Imac FROM _Tmp1 WHERE prn = 1)"
    " WHERE IdZ = (SELECT MAX(IdZ) FROM CabeceraZ) AND nCodigoZ IS NULL"
    "   AND cOperIdFin > COALESCE((SELECT cOperId FROM Configuracion), -1) RETURNING IdZ");

// -- Report for a date: its last X marker row.
const QString kSqlCorrelativoDia = QStringLiteral(
    "SELECT MAX(+cOperCode) AS CodigoUltimo FROM Operacion WHERE dOperFech >= ? AND dOperFech < ? AND +cOperTipo = 10");

// The values of the day queries above: the day and the next one.
QVariantList ValoresDia(const QDate& dia)
{
    const QString formato = QStringLiteral("yyyy-MM-dd");
    return {dia.toString(formato), dia.addDays(1).toString(formato)};
}

// Shorter names for the shared helpers of a report attempt (ejecucion_reporte.h).
double Numero(const QVariant& valor)
{
    return NumeroReporte(valor);
}

clsRecordset Consultar(const QString& sql, const QVariantList& valores = {})
{
    return ConsultarReporte(sql, valores);
}

double Suma(const clsRecordset& rs, const QString& columna)
{
    return SumaReporte(rs, columna);
}

QString TextoDe(const clsRecordset& rs, const QString& columna)
{
    return TextoReporte(rs, columna);
}

// The next Z number of printer 1 and the accumulated total with this report's
// sales. Without the row of printer 1 the number is 1 and the total this report's.
void LeerNumeroZ(double nMontoVentas, qint32& numero, double& acumulado)
{
    const clsRecordset rs = Consultar(kSqlNumeroZ);
    numero = 1;
    acumulado = nMontoVentas;
    if (rs.Vacio())
        return;
    const QVariant cod = rs.Valor(0, QStringLiteral("cod"));
    const QVariant maxid = rs.Valor(0, QStringLiteral("maxid"));
    const qint64 siguiente = cod.isNull() ? 1 : cod.toLongLong();
    numero = static_cast<qint32>((!maxid.isNull() && siguiente > maxid.toLongLong()) || siguiente < 1 ? 1 : siguiente);
    acumulado = Numero(rs.Valor(0, QStringLiteral("Imac"))) + nMontoVentas;
}

// An X whose desk's file holds the desk closed (or another turn): nothing of it is
// counted or kept, and the closed desk's message is shown.
struct CajaCerradaReporte {};

// What a live report counts, in the transaction that keeps it for printing: an X
// the turn it counts, still open in the desk's file (it writes nothing: an X never
// opens a desk; CajaCerradaReporte when the file holds it closed); a Z the turn
// emptied, the counter of printer 1 and the row of the counted Z.
bool ContarReporte(bool bZ, qint32 numeroZ, double nMontoVentas, const QString& sFecha,
                   const std::vector<DocumentoContado>& anticipos)
{
    if (!bZ) {
        if (!TurnoVigente(Estado().psTurno))
            throw CajaCerradaReporte{};
        return true;
    }
    clsConexion& local = CnnLocal();
    // A Z closes the desk: the stored turn becomes the empty text.
    bool ok = DBAdmin().EjecutarSentencia(local, QStringLiteral("UPDATE Configuracion SET cCodiTurno = ''"), true);
    if (ok) {
        ok = DBAdmin().EjecutarSentencia(local, QStringLiteral(" UPDATE _Tmp1 SET idz = ?, Imac = Imac + ? WHERE prn = 1"),
                                         {numeroZ, nMontoVentas}, true);
        if (ok && local.FilasAfectadas() == 0)
            ok = DBAdmin().EjecutarSentencia(local, QStringLiteral("INSERT INTO _Tmp1 (prn, idz, Imac) VALUES (1, ?, ?)"),
                                             {numeroZ, nMontoVentas}, true);
        if (ok)
            ok = DBAdmin().EjecutarSentencia(local, QStringLiteral("INSERT INTO _Tmp (idz, tvd, fec, prn) VALUES (?, ?, ?, 1)"),
                                             {numeroZ, nMontoVentas, sFecha}, true);
        // The advance documents the Z counted are noted with the closing's
        // snapshot (made by its Z1 just before), which keeps the Z's number and
        // accumulated total, and they go up with it.
        if (ok) {
            clsRecordset instantanea;
            ok = DBAdmin().EjecutarConsulta(local, kSqlZEnInstantanea, {numeroZ}, instantanea, true)
                 && AnotarAnticiposContados(instantanea.Vacio() ? 0 : instantanea.Campo(0).toLongLong(), anticipos);
        }
    }
    return ok;
}

// One attempt of a live report. `bCierre`: the closing's Z, which prints without
// the back office (every figure is local; the back office only gives the date).
ResultadoIntento IntentoReporte(IVentanaPrincipal& principal, short iTipoReporte, const QString& sLetra, bool bParcial,
                                bool bCierre, std::unique_ptr<ReporteCompuesto>& compuesto)
{
    EstadoPrograma& e = Estado();
    const bool bZ = sLetra == QLatin1String("Z");
    CursorEspera espera;
    SeleccionarImpresora(e.kPAR_IMPRESORA);
    compuesto = std::make_unique<ReporteCompuesto>();
    ReporteCompuesto& compuestoVivo = *compuesto;
    compuestoVivo.trabajo = QStringLiteral("RptXOZ");
    compuestoVivo.nImpresora = 1;
    compuestoVivo.clave = bZ ? kReporteZ : kReporteX;
    BufferReporte& buffer = compuestoVivo.buffer;
    try {
        // The date of the marker row: the back office's clock, else the local one.
        const std::optional<QString> fechaServidor = FechaServidor();
        const QString sFecha = fechaServidor.value_or(AhoraReporte().toString(kPatronFechaHora));
        InsertarMarcaReporte(iTipoReporte, sFecha);
        // The report prints only while the back office can be reached (a clock
        // read above has shown that already); the closing's Z does not wait for it.
        if (!bCierre && !fechaServidor && !ConexionServidor(Servidor::Logistica, true))
            return {FinIntento::NoImpreso, {}};

        // One pass over the period's rows gives every figure of the report.
        const AlcanceReporte alcance = AlcancePeriodoAbierto();
        const CifrasOperacion cifras = LeerCifrasOperacion(alcance, TurnoReporte(bParcial), e.pnIGV);
        // The rate of the day of the first dollar payment (of the marker's day
        // when there was none).
        const QString fechaDolares = NuloACadena(cifras.primerDolar);
        const QDate diaTasa = QDate::fromString((fechaDolares.isEmpty() ? sFecha : fechaDolares).left(10),
                                                QStringLiteral("yyyy-MM-dd"));
        const double tasa = TipoCambioReporte(diaTasa);

        DatosReporteXZ d;
        d.sLetra = sLetra;
        d.f = FigurasReporteXZDe(cifras, bZ);
        d.f.nTipoCambio = tasa;
        const double nMontoVentas = d.f.nMontoVentas;
        qint32 numeroZ = 0;
        double acumulado = 0;
        if (bZ)
            LeerNumeroZ(nMontoVentas, numeroZ, acumulado);

        CargarCabeceraImpresion();
        const QDateTime ahora = AhoraReporte();
        d.cabecera = LineasCabecera();
        d.sFechaHora = FormatoFecha(ahora, QStringLiteral("DD/MM/YYYY HH:MM (DDD)"));
        d.sSerieImpresora = e.psSerieImpresora1;
        d.sFechaTickets = FormatoFecha(ahora, QStringLiteral("DD/MM/YYYY (DDD)"));
        buffer.AgregarLineas(LineasReporteXZ(d));

        std::vector<DocumentoContado> anticipos;
        ReportesConsolidado(buffer, alcance, cifras, 1, bZ ? &anticipos : nullptr);

        d.sUsuario = e.psUsuario;
        d.sHora = FormatoFecha(AhoraReporte(), QStringLiteral("hh:mm"));
        if (bZ)
            d.lineasCodigoZ = {QStringLiteral("Código Rep. Z: ") + (QStringLiteral("000000") + QString::number(numeroZ)).right(6),
                               QStringLiteral("Total acumulado: *") + Formato(acumulado, kPatronMonto)};
        d.sCaja = e.psCaja;
        d.sTurno = e.psTurno;
        d.sVersion = VersionPrograma();
        // The correlative, what the report counts and the report kept for
        // printing: one transaction, before the first block goes out.
        GuardadoReporte guardado;
        d.sCorrelativo = SiguienteCorrelativo(1);
        buffer.AgregarLineas(LineasPieReporteXZ(d));
        guardado.Guardar(compuestoVivo, [=] { return ContarReporte(bZ, numeroZ, nMontoVentas, sFecha, anticipos); });
        if (bZ) {
            AnotarZImpreso(numeroZ, acumulado);
            // The desk is closed from here on, whatever the printer does.
            e.psTurno.clear();
            principal.ProcesoCaja(false);
        }
    } catch (const CajaCerradaReporte&) {
        // Rolled back: nothing of the X stays but its marker row.
        RechazarCajaCerrada();
        return {FinIntento::NoImpreso, {}};
    } catch (const ErrorReporte& error) {
        return {FinIntento::Fallo, error.Descripcion()};
    } catch (const std::exception& error) {
        return {FinIntento::Fallo, QString::fromUtf8(error.what())};
    }
    return EntregarReporte(compuestoVivo);
}

// One attempt of the report for a chosen date (reporte_fecha.h): the back office
// first, then the date.
ResultadoIntento IntentoReporteFecha(const QString& sLetra, bool bParcial, std::unique_ptr<ReporteCompuesto>& compuesto)
{
    ReporteDeUnDia r;
    r.nImpresora = 1;
    r.sTrabajo = QStringLiteral("RptFecXOZ");
    r.turno = TurnoReporte(bParcial);
    r.componer = [&sLetra](const DiaReporte& dia, BufferReporte& buffer) {
        const EstadoPrograma& e = Estado();
        DatosReporteXZ d;
        d.sLetra = sLetra;
        d.f = FigurasReporteXZDe(dia.cifras, d.EsZ());
        d.f.nTipoCambio = dia.nTipoCambio;

        CargarCabeceraImpresion();
        d.cabecera = LineasCabecera();
        d.sFechaHora = dia.FechaHora();
        d.sSerieImpresora = e.psSerieImpresora1;
        d.sFechaTickets = dia.FechaTickets();
        buffer.AgregarLineas(LineasReporteXZ(d));

        ReportesConsolidado(buffer, dia.alcance, dia.cifras, 1);

        d.sUsuario = e.psUsuario;
        d.sHora = FormatoFecha(AhoraReporte(), QStringLiteral("hh:mm"));
        if (d.EsZ())
            d.lineasCodigoZ = {CodigoZDelDia(dia.dia), QStringLiteral("Total acumulado: *") + Formato(d.f.nMontoVentas, kPatronMonto)};
        d.sCaja = e.psCaja;
        d.sTurno = e.psTurno;
        d.sVersion = VersionPrograma();
        d.sCorrelativo = TextoDe(Consultar(kSqlCorrelativoDia, ValoresDia(dia.dia)), QStringLiteral("CodigoUltimo"));
        buffer.AgregarLineas(LineasPieReporteXZ(d));
    };
    return IntentoReporteDeUnDia(r, compuesto);
}

QStringList ParCuentaMonto(const QString& etiqueta, qint64 cuenta, double monto)
{
    return {etiqueta + CampoCuentaReporte(cuenta), Espacios(12) + CampoMontoReporte(monto)};
}

} // namespace

// ---------------------------------------------------------------- layout

QString CampoCuentaReporte(qint64 cuenta)
{
    return CampoMonto(QStringLiteral("000000") + QString::number(cuenta) + QStringLiteral("   "), 27);
}

QString CampoMontoReporte(double monto)
{
    return CampoMonto(monto, kPatronMonto, 27, QStringLiteral("*"));
}

QStringList LineasReporteXZ(const DatosReporteXZ& d)
{
    const FigurasReporteXZ& f = d.f;
    QStringList l;
    for (const QString& linea : d.cabecera)
        if (!linea.trimmed().isEmpty())
            l << formato::CentrarEnColumna(linea, 20, 18);
    l << QStringLiteral("\r\n") + d.sFechaHora + QStringLiteral(" NS:") + d.sSerieImpresora;

    l << kRegla << d.sLetra + QStringLiteral("  CHECK                             01") << kRegla;
    l << QStringLiteral("TOTAL     ") + CampoMonto(f.nItems, kPatronMonto, 29, QStringLiteral("*"));
    l << Espacios(10) + CampoMonto(f.nMontoVentas, kPatronMonto, 29, QStringLiteral("*"));
    l << kRegla;

    if (!f.productos.isEmpty()) {
        l << QStringLiteral("Producto                        Cant.  ") << kGuiones;
        for (const ProductoReporte& p : f.productos)
            l << formato::RellenarDerecha(p.sCatalogo, 10) + QStringLiteral(" ") + formato::RellenarDerecha(p.sProducto, 17)
                     + QStringLiteral(" ") + CampoMonto(p.nCantidad, kPatronMonto, 10);
        l << kRegla;
    }

    l << kRegla << d.sLetra + QStringLiteral("  CHECK  TOTAL TRANSACCIONES        02") << kRegla;
    if (f.nTickets != 0)
        l << ParCuentaMonto(QStringLiteral("TICKET      "), f.nTickets, f.nMontoVentas);
    l << kRegla;
    if (f.nVouchers != 0)
        l << ParCuentaMonto(QStringLiteral("VOUCHER VTA "), f.nVouchers, f.nMontoVoucher);
    if (f.nMontoRetiros > 0) {
        l << QStringLiteral("RECAUDACION ") + CampoCuentaReporte(f.nRetiros);
        l << Espacios(12) + CampoMonto(QStringLiteral("(") + Formato(f.nMontoRetiros, kPatronMonto) + QStringLiteral(")"), 27);
    }

    l << kRegla << d.sLetra + QStringLiteral("  CHECK  TOTALES                    03") << kRegla;
    if (f.nAperturaSoles > 0)
        l << QStringLiteral("APERT.    S/") + CampoMontoReporte(f.nAperturaSoles);
    if (f.nAperturaDolares > 0)
        l << QStringLiteral("APERT.     $") + CampoMontoReporte(f.nAperturaDolares);
    // Compared in cents: rounding noise of the sums is no amount in the drawer.
    const double cajaSoles = f.nCajaSoles + f.nAperturaSoles - f.nMontoRetiros;
    if (formato::RedondearPorFormato(cajaSoles, 2) != 0) {
        l << kGuiones;
        l << QStringLiteral("CASH-DRW S/.") + CampoMontoReporte(cajaSoles);
    }
    const double cajaDolares = f.nCajaDolares + f.nAperturaDolares;
    if (formato::RedondearPorFormato(cajaDolares, 2) != 0)
        l << QStringLiteral("CASH-DRW$(TC S/.") + CampoMonto(formato::NumeroATexto(f.nTipoCambio), 5) + QStringLiteral(")")
                 + CampoMonto(cajaDolares, kPatronMonto, 17, QStringLiteral("*"));
    if (f.nVouchers != 0)
        l << QStringLiteral("VOUCHER     ") + CampoMontoReporte(f.nMontoVoucher);
    if (f.nNulos != 0)
        l << ParCuentaMonto(QStringLiteral("NULOS  TK   "), f.nNulos, f.nMontoNulos);
    l << QString();

    if (d.EsZ()) {
        const QString fecha = Espacios(6) + d.sFechaTickets;
        l << kRegla << QStringLiteral("TICKETS ") << kRegla << fecha;
        l << QStringLiteral("RANGO BOLETA [ ") + f.sBoletaMin + QStringLiteral("  ---  ") + f.sBoletaMax + QStringLiteral(" ]");
        l << QStringLiteral("RANGO FACTURA [ ") + f.sFacturaMin + QStringLiteral("  ---  ") + f.sFacturaMax + QStringLiteral(" ]");
        l << kRegla << kRegla << QStringLiteral("TICKETS -- BOLETA TOTAL TRANSACC.") << kRegla << fecha;
        l << ParCuentaMonto(QStringLiteral("TICKET      "), f.nBoletas, f.nMontoBoletas);
        l << kRegla << kRegla << QStringLiteral("TICKETS -- FACTURA TOTAL TRANSACC.") << kRegla << fecha;
        l << ParCuentaMonto(QStringLiteral("TICKET      "), f.nFacturas, f.nMontoFacturas);
        l << kRegla;
    }
    return l;
}

QStringList LineasPieReporteXZ(const DatosReporteXZ& d)
{
    QStringList l;
    l << QString();
    l << QStringLiteral(" ") + d.sUsuario.left(10) + QStringLiteral(" ") + d.sHora + QStringLiteral(" ");
    if (d.EsZ())
        l << d.lineasCodigoZ;
    l << QStringLiteral("CAJA: ") + d.sCaja + QStringLiteral("   TURNO: ") + d.sTurno;
    l << QStringLiteral("Versión ") + d.sVersion;
    l << QStringLiteral("Correlativo: ") + d.sCorrelativo;
    return l;
}

// ---------------------------------------------------------------- figures

FigurasReporteXZ LeerFigurasReporteXZ(const AlcanceReporte& alcance, bool bParcial, bool bZ)
{
    return FigurasReporteXZDe(LeerCifrasOperacion(alcance, TurnoReporte(bParcial), Estado().pnIGV), bZ);
}

FigurasReporteXZ FigurasReporteXZDe(const CifrasOperacion& c, bool bZ)
{
    FigurasReporteXZ f;
    f.nItems = formato::CEnteroLargo(c.nItemsVentas);
    f.nMontoVentas = c.nMontoVentas;

    if (!c.productos.empty()) {
        const clsRecordset rs = Consultar(kSqlProductos, {ValoresCantidadesProductos(c, false)});
        for (int i = 0; i < rs.RecordCount(); ++i)
            f.productos.append({NuloACadena(rs.Valor(i, QStringLiteral("Catalogo"))),
                                NuloACadena(rs.Valor(i, QStringLiteral("Producto"))),
                                static_cast<double>(formato::CEnteroLargo(Numero(rs.Valor(i, QStringLiteral("TotalItem")))))});
    }

    f.nMontoVoucher = c.nVoucherLineas - c.nVoucherEmisor + c.nVoucherLiquidacion;
    f.nTickets = c.nTickets;
    f.nVouchers = c.nVouchers;
    f.nMontoNulos = c.nMontoNulos;
    f.nNulos = c.nNulos;

    // Withdrawals, the drawer and the opening amounts cover the whole scope.
    f.nMontoRetiros = c.nMontoRetiros;
    f.nRetiros = c.nRetiros;
    const clsRecordset rs = Consultar(kSqlApertura);
    f.nAperturaSoles = Suma(rs, QStringLiteral("nImporApertSol"));
    f.nAperturaDolares = Suma(rs, QStringLiteral("nImporApertDol"));
    f.nCajaDolares = c.nCajaDolares;
    f.nCajaSoles = c.nCajaSoles;

    // No more can have been withdrawn than the drawer held in soles.
    if (f.nCajaSoles + f.nAperturaSoles < f.nMontoRetiros)
        f.nMontoRetiros = f.nCajaSoles + f.nAperturaSoles;

    if (bZ) {
        f.sBoletaMin = NuloACadena(c.boletaMin);
        f.sBoletaMax = NuloACadena(c.boletaMax);
        f.sFacturaMin = NuloACadena(c.facturaMin);
        f.sFacturaMax = NuloACadena(c.facturaMax);
        f.nBoletas = c.nBoletas;
        f.nMontoBoletas = c.nMontoBoletas;
        f.nFacturas = c.nFacturas;
        f.nMontoFacturas = c.nMontoFacturas;
    }
    return f;
}

double TipoCambioReporte(const QDate& dia)
{
    const clsRecordset rs = Consultar(kSqlTipoCambio, {dia.toString(QStringLiteral("yyyy-MM-dd"))});
    if (rs.RecordCount() != 1) {
        Dialogos().Mensaje(kMensajeTipoCambio, IconoMensaje::Ninguno);
        return 0;
    }
    const std::optional<double> tasa = formato::CDoble(NuloACadena(rs.Valor(0, QStringLiteral("nTipoCambMont"))));
    if (!tasa)
        throw ErrorReporte(QStringLiteral("No coinciden los tipos"));
    return *tasa;
}

// ---------------------------------------------------------------- reports

bool ReportesEspeciales(IVentanaPrincipal& principal, short iTipoReporte, const QString& sLetraReporte, bool bParcial,
                        bool bOC)
{
    // bOC is not read by the report: a retry would hand it on unchanged.
    Q_UNUSED(bOC);
    OpcionesReporte o;
    o.clave = sLetraReporte == QLatin1String("Z") ? kReporteZ : kReporteX;
    return EjecutarReporte(
        principal, sLetraReporte,
        [&](std::unique_ptr<ReporteCompuesto>& compuesto) {
            return IntentoReporte(principal, iTipoReporte, sLetraReporte, bParcial, false, compuesto);
        },
        o);
}

bool ReportesEspecialesFecha(IVentanaPrincipal& principal, const QString& sLetraReporte, bool bParcial)
{
    return EjecutarReporte(principal, sLetraReporte, [&](std::unique_ptr<ReporteCompuesto>& compuesto) {
        return IntentoReporteFecha(sLetraReporte, bParcial, compuesto);
    });
}

bool ReporteX(IVentanaPrincipal& principal)
{
    // The X counts the open turn: recorded on it, nothing else changing the desk
    // meanwhile (its printing included).
    const GrabacionEnCurso grabacion;
    if (!grabacion.CajaAbierta())
        return false;
    // Counted only on a turn the desk's file holds open (checked again as it is
    // counted): nothing is written on a desk the file holds closed.
    if (!TurnoVigente(Estado().psTurno)) {
        RechazarCajaCerrada();
        return false;
    }
    return ReportesEspeciales(principal, 10, QStringLiteral("X"), true, false);
}

bool ReporteZCierre(IVentanaPrincipal& principal)
{
    // A Z stopped while it printed is printed on from where it stopped; the
    // closing's next step is stored as its printing ends.
    OpcionesReporte o;
    o.clave = kReporteZ;
    o.bSoloLoQueFalta = true;
    o.alConcluir = [] { return GuardarPasoCierre(kCierreReporteZ); };
    return EjecutarReporte(
        principal, QStringLiteral("Z"),
        [&](std::unique_ptr<ReporteCompuesto>& compuesto) {
            return IntentoReporte(principal, 11, QStringLiteral("Z"), false, true, compuesto);
        },
        o);
}

} // namespace teskpos
