/*
 * Replaces one day of the desk on the back office with what the desk's own tables hold.
 * SincronizarFecha gathers the day, the confirmation and the supervisor's authorisation, then
 * hands over to ReenviarDia. That takes the desk's lock, opens the transaction, clears the day,
 * sends the sales lines and then the parallel operations, asks for the reprocess and commits. The
 * sending helpers share the connection and one BuscadorClientes, and stop the run by throwing
 * Detener, which ends the transaction before its commit.
 */
#include "sync/reenvio.h"

#include <QRegularExpression>
#include <optional>

#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/frmAutorizarOperacion.h"
#include "core/limite_servidor.h"
#include "core/servidores.h"
#include "core/transaccion_servidor.h"
#include "core/utilidades.h"
#include "sync/bloqueo_caja.h"
#include "sync/buscador_clientes.h"
#include "sync/envio_lineas.h"
#include "sync/envio_paralelas.h"
#include "sync/fallo.h"
#include "sync/filas_locales.h"
#include "sync/frmUpdt.h"
#include "sync/hist_descuentos.h"
#include "sync/transaccion.h"
#include "sync/valores.h"

namespace teskpos {

namespace {

using namespace sincro;

const QString kTituloFecha = QStringLiteral("Fecha de Sincronizacion");

// Takes the desk and the day, in that order; the reprocess below takes only the day.
const QString kSqlLimpiarDia = QStringLiteral("SELECT spr_limpiar_caja_dia(?, ?)");
const QString kSqlReprocesarDia = QStringLiteral("SELECT KVBVARUMOVIVNTA_REPROCESA(?)");

// The day's range appears in both halves, so it is bound twice. UNION rather than UNION ALL keeps
// a line found identical in the live and the history table from being sent twice. The order puts
// the lines of one operation next to each other.
const QString kSqlLineasDia = QStringLiteral(" SELECT ") + QLatin1String(kColumnasLocalesLinea)
                              + QStringLiteral(" FROM Operacion WHERE cProdCode <> 0 AND dOperFech >= ? AND dOperFech < ?"
                                               " UNION SELECT ") + QLatin1String(kColumnasLocalesLinea)
                              + QStringLiteral(" FROM Operacion_Historico WHERE cProdCode <> 0 AND dOperFech >= ? AND dOperFech < ?"
                                               " ORDER BY cOperCode, cOperID");
// Operations of the day that are not voided and are not the void of another
// operation of their table.
const QString kSqlParalelasDia = QStringLiteral(
    " SELECT * FROM OperacionParalela p WHERE p.cOperCodeAnul = 0 AND p.dOperFech >= ? AND p.dOperFech < ?"
    "   AND NOT EXISTS (SELECT 1 FROM OperacionParalela a WHERE a.cOperCodeAnul = p.cOperCode)"
    " UNION"
    " SELECT * FROM OperacionParalela_Historico p WHERE p.cOperCodeAnul = 0 AND p.dOperFech >= ? AND p.dOperFech < ?"
    "   AND NOT EXISTS (SELECT 1 FROM OperacionParalela_Historico a WHERE a.cOperCodeAnul = p.cOperCode)"
    " ORDER BY cOperCode");
// The operation's code is bound once for each table, and the products come out in their item
// order.
const QString kSqlProductosOperacion = QStringLiteral(
    " SELECT * FROM OperacionParalelaProducto WHERE cOperCode = ? AND cProdCode <> 0"
    " UNION"
    " SELECT * FROM OperacionParalelaProductoHist WHERE cOperCode = ? AND cProdCode <> 0"
    " ORDER BY nItem");

// Ends the re-send: what it had sent is undone on the back office.
class Detener : public std::runtime_error {
public:
    // Carries no text for the cashier: the handler in ReenviarDia writes its own message. As it
    // derives from std::runtime_error, its catch must stand before the one for std::exception.
    Detener()
        : std::runtime_error("detenido")
    {
    }
};

// One object for the life of the program, made on first use, so each request for authorisation
// from here works with the same AccesoSupervisor.
AccesoSupervisor& Acceso()
{
    static AccesoSupervisor acceso;
    return acceso;
}

// Turns a failed local query into Detener, so callers need no check of their own. The recordset
// returned may still be empty.
clsRecordset Local(const QString& sql, const QVariantList& valores)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), sql, valores, rs))
        throw Detener();
    return rs;
}

// Only negative discounts are recorded: -1.50 goes on to GrabarHistDescuento, while 0 or a
// positive value returns at once. The record is made through the local connection, not the back
// office's, so it is not part of the transaction that ReenviarDia opens. A failure here stops the
// whole run.
void HistDescuento(const QVariant& fecha, const QString& serie, const QString& numero, const QString& producto,
                   const QVariant& descuento, const QString& anulado)
{
    if (formato::Val(Texto(descuento)) >= 0)
        return;
    if (!GrabarHistDescuento(CnnLocal(), fecha, serie, numero, producto, descuento, anulado)) {
        Dialogos().Mensaje(QString(), IconoMensaje::Informacion);
        throw Detener();
    }
}

void EnviarLineasDia(clsConexion& cnn, const QString& sCaja, const QVariantList& dia, BuscadorClientes& clientes)
{
    using C = ColumnaLocal;
    std::optional<std::vector<FilaOperacion>> filas = LeerFilasOperacion(CnnLocal(), kSqlLineasDia, dia + dia);
    if (!filas)
        throw Detener();
    // Worked out from all the rows before the loop, so that LineaDeFila has the complete set for
    // each line, whatever the position of the rows concerned.
    const QHash<qint64, DocumentoVenta> anulados = DocumentosAnulados(*filas);
    std::vector<LineaTicket> lineas;
    for (const FilaOperacion& f : *filas) {
        HistDescuento(f[C::dOperFech], Texto(f[C::cDocSerie]), NumeroDocumento(f[C::cDocCodigo]), CodigoProducto(f[C::cProdCode]),
                      f[C::nDscto], Texto(f[C::cOperFlagAnula]));
        const ClienteTarjeta cliente = clientes.Buscar(Texto(f[C::nTarjNumb]), Texto(f[C::IdLocal]));
        lineas.push_back(LineaDeFila(f, cliente, anulados));
    }
    // A line the back office still holds (the clean-up left it: another day's
    // line under the same id) is not sent twice; EnviarLineas compares it.
    const std::vector<EnvioLinea> envios = EnviarLineas(cnn, sCaja, QStringLiteral("1"), lineas);
    // envios is read by the index of lineas, so the two must stay in the same order and of the
    // same length. A line that was refused or failed is only logged here and does not stop the
    // day; the last branch also logs the SQL, since there the statement is what matters.
    for (size_t i = 0; i < lineas.size(); ++i) {
        const QString numero = QString::number(envios[i].nServidor);
        if (envios[i].EnServidor())
            GrabarLog(QStringLiteral("Operacion INSERTADA. sOperid:") + numero + QStringLiteral(";sOperCode") + lineas[i].sOperCode
                      + QLatin1Char(';'));
        else if (envios[i].estado == EnvioLinea::Estado::Conflicto)
            GrabarLog(QStringLiteral("Error. No se pudo INSERTAR Operacion. sOperCode") + lineas[i].sOperCode
                      + QStringLiteral(";cOperID:") + QString::number(lineas[i].nOperID)
                      + QStringLiteral(";el servidor ya tiene otra operacion de la caja con ese codigo: ") + envios[i].sMotivo
                      + QLatin1Char(';'));
        else
            GrabarLog(QStringLiteral("Error. No se pudo INSERTAR Operacion. sOperid:") + numero + QStringLiteral(";sOperCode")
                      + lineas[i].sOperCode + QStringLiteral(";sSQL:") + envios[i].sSql + QLatin1Char(';'));
    }
}

// Sends the operations one at a time, each with its products already gathered, because
// EnviarParalela takes the operation as a whole. Discounts are recorded while the products are
// read, before the operation is sent, using the operation's date, series and number and the
// product's own code and discount.
void EnviarParalelasDia(clsConexion& cnn, const QString& sCaja, const QVariantList& dia, BuscadorClientes& clientes)
{
    clsRecordset ops = Local(kSqlParalelasDia, dia + dia);
    for (ops.MoveFirst(); !ops.EOF_(); ops.MoveNext()) {
        const QString codigo = Texto(ops[QStringLiteral("cOperCode")]);
        const QString sitio = ObtenerLocalOperacion(codigo, ops[QStringLiteral("dOperFech")], true);
        OperacionParalelaServidor op =
            ParalelaDeFila(ops, ops.Posicion(), clientes.Buscar(Texto(ops[QStringLiteral("nTarjNumb")]), sitio));
        // Bound twice, for the live and the history table. An operation without product rows skips
        // the inner loop and is still sent.
        clsRecordset productos = Local(kSqlProductosOperacion, {EnteroTruncado(codigo), EnteroTruncado(codigo)});
        for (productos.MoveFirst(); !productos.EOF_(); productos.MoveNext()) {
            op.productos.push_back(ProductoParaleloDeFila(productos, productos.Posicion()));
            HistDescuento(ops[QStringLiteral("dOperFech")], Texto(ops[QStringLiteral("cDocSerie")]),
                          NumeroDocumento(ops[QStringLiteral("cDocCodigo")]), CodigoProducto(productos[QStringLiteral("cProdCode")]),
                          productos[QStringLiteral("nDscto")], Texto(ops[QStringLiteral("cEstado")]));
        }
        // An operation already there or updated counts as sent and logs the same line as a new
        // one. Of the failures only FalloBorrado throws and so gives up the whole day; the others
        // leave their line in the log and the loop goes on.
        switch (EnviarParalela(cnn, sCaja, QStringLiteral("1"), op)) {
        case ResultadoParalela::Enviada:
        case ResultadoParalela::YaEstaba:
        case ResultadoParalela::Actualizada:
            GrabarLog(QStringLiteral("Se insertaron OPP con cOperCOde:") + codigo + QLatin1Char(';'));
            break;
        case ResultadoParalela::FalloOperacion:
        case ResultadoParalela::Conflicto:
            GrabarLog(QStringLiteral("No se pudo insertar OP con cOperCOde:") + codigo + QLatin1Char(';'));
            break;
        case ResultadoParalela::FalloProducto:
            GrabarLog(QStringLiteral("No se puedo insertar OPP. cOperCOde:") + codigo + QLatin1Char(';'));
            break;
        case ResultadoParalela::FalloBorrado:
            GrabarLog(QStringLiteral("No se puedo DELETE OPP. cOperCOde:") + codigo + QLatin1Char(';'));
            throw Detener();
        }
    }
}

} // namespace

// The pattern fixes the shape (one or two digits, one or two digits, four digits, blanks allowed
// around) and QDate then judges the calendar. "5/3/2024" gives 5, 3 and 2024 and becomes 5 March;
// "31/02/2024" fits the pattern but is refused by isValid; "5/3/24" does not fit.
std::optional<QDate> LeerFechaDigitada(const QString& texto)
{
    static const QRegularExpression re(QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{4})\\s*$"));
    const QRegularExpressionMatch m = re.match(texto);
    if (!m.hasMatch())
        return std::nullopt;
    formato::ReglaNumero regla;
    regla.bDecimales = false;
    regla.bMiles = false;
    int partes[3] = {};
    for (int i = 0; i < 3; ++i) {
        const std::optional<double> n = formato::LeerNumero(m.captured(i + 1), regla);
        if (!n)
            return std::nullopt;
        partes[i] = static_cast<int>(*n);
    }
    // QDate takes year, month, day, the reverse of the order typed.
    const QDate dia(partes[2], partes[1], partes[0]);
    if (!dia.isValid())
        return std::nullopt;
    return dia;
}

void SincronizarFecha(QWidget* padre)
{
    // Asked first so that nobody types a day and calls a supervisor when the back office cannot be
    // reached. The pointer is not kept; ReenviarDia asks for the connection again.
    if (!ConexionServidor(Servidor::Logistica, true))
        return;
    // A dialog that returns no value becomes an empty text, which LeerFechaDigitada refuses, so it
    // ends with the same message as a badly typed day.
    const QString texto =
        Dialogos().Entrada(QStringLiteral("Ingrese una fecha"), kTituloFecha, QStringLiteral("19/07/1979")).value_or(QString());
    const std::optional<QDate> dia = LeerFechaDigitada(texto);
    if (!dia) {
        Dialogos().Mensaje(QStringLiteral("La fecha debe tener el formato dd/mm/yyyy"), IconoMensaje::Critico);
        return;
    }
    if (!Dialogos().PreguntaSiNo(QStringLiteral("Se enviarán de nuevo al servidor las operaciones de la caja ") + Estado().psCaja
                                     + QStringLiteral(" del día ") + dia->toString(QStringLiteral("dd/MM/yyyy"))
                                     + QStringLiteral(", reemplazando las que tenga de ese día.\n¿Desea continuar?"),
                                 kTituloFecha, IconoMensaje::Pregunta, RespuestaDefecto::No))
        return;
    if (!SolicitarAutorizacion(Acceso(), padre))
        return;
    // The parsed day decides what is sent; the typed text only appears in messages.
    ReenviarDia(*dia, texto.trimmed());
}

bool ReenviarDia(const QDate& dia, const QString& textoFecha)
{
    const EstadoPrograma& e = Estado();
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return false;
    const QVariantList rango{TextoDia(dia), TextoDia(dia.addDays(1))};
    // Not while a synchronisation of the desk runs, here or elsewhere.
    std::optional<BloqueoCaja> bloqueo(std::in_place, *cnn, e.psCaja);
    // When the lock was not taken and the connection is still open, another run holds the desk and
    // the cashier is told so. With the connection closed that message would be wrong, so it is not
    // shown.
    if (!bloqueo->Tomado()) {
        if (cnn->EstaAbierta())
            Dialogos().Mensaje(MensajeCajaOcupada(e.psCaja), IconoMensaje::Exclamacion);
        return false;
    }
    // Shared by both sending steps, and declared outside the try so that it lives for the whole
    // run.
    BuscadorClientes clientes;
    bool terminado = false;
    {
        CursorEspera espera;
        // What the run has to say waits until its transaction and the desk's lock
        // have ended.
        DialogosDiferidos diferidos;
        // Releases the desk's lock first and lets the held messages out afterwards, so that a
        // message waiting for the cashier does not keep the desk locked. The lock sits in an
        // optional for this early release. After an error it runs a second time below the
        // handlers, where the reset finds nothing left to release.
        const auto terminar = [&] {
            bloqueo.reset();
            diferidos.Soltar();
        };
        // The transaction object lives inside the try, so an exception destroys it before the
        // handler runs. By the time terminar gives up the lock, the transaction is over.
        try {
            // A whole day's rows are cleaned away, sent, and the day's movements
            // rebuilt: each of these may take longer than a single statement's bound.
            EsperaLarga largo;
            TransaccionServidor tx(*cnn);
            // Without the clean-up the day would be sent on top of itself.
            if (!DBAdmin().EjecutarSentencia(*cnn, kSqlLimpiarDia, {e.psCaja, TextoDia(dia)}, true))
                throw Detener();
            GrabarLog(QStringLiteral("Sincronizando Operacion..."));
            // The sales lines go before the parallel operations, both within the transaction
            // opened above, so a Detener from the second step also undoes the first.
            EnviarLineasDia(*cnn, e.psCaja, rango, clientes);
            frmUpdt::Instancia().InsertaLinea(QStringLiteral("Sincronizando Operaciones Paralelas"));
            EnviarParalelasDia(*cnn, e.psCaja, rango, clientes);
            // A failed reprocess is said and the day stays sent.
            EnPuntoGuardado(*cnn, [&] { return DBAdmin().EjecutarSentencia(*cnn, kSqlReprocesarDia, {TextoDia(dia)}, true); });
            tx.Confirmar();
            // Set only after Confirmar has returned: if the commit throws, the function returns
            // false and the closing message is not shown.
            terminado = true;
        } catch (const Detener&) {
            // Each handler calls terminar before its own message, so the messages held back during
            // the run come out first and the explanation of why it stopped comes last.
            terminar();
            Dialogos().Mensaje(QStringLiteral("El día ") + textoFecha
                                   + QStringLiteral(" no se envió de nuevo: el servidor quedó como estaba."),
                               IconoMensaje::Exclamacion);
        } catch (const Fallo& fallo) {
            terminar();
            Dialogos().Mensaje(fallo.Motivo(), IconoMensaje::Informacion);
        } catch (const std::exception& error) {
            terminar();
            Dialogos().Mensaje(QString::fromUtf8(error.what()), IconoMensaje::Informacion);
        }
        terminar();
    }
    // Shown outside the block, when the wait cursor is gone and the messages are no longer
    // deferred.
    if (terminado)
        Dialogos().Mensaje(QStringLiteral("Proceso Terminado. Caja:") + e.psCaja + QStringLiteral(";Fecha:") + textoFecha
                               + QLatin1Char(';'),
                           IconoMensaje::Informacion);
    return terminado;
}

} // namespace teskpos
