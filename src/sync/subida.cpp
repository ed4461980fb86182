#include "sync/subida.h"

#include <QDateTime>
#include <map>

#include "core/dialogos.h"
#include "core/estado.h"
#include "core/fecha_servidor.h"
#include "core/formato.h"
#include "core/utilidades.h"
#include "sync/comun.h"

namespace teskpos::sincro {

namespace {

// ---- local

const QString kSqlMarcaCierre = QStringLiteral("select iCierreCaja from configuracion");
const QString kSqlPeriodosPendientes = QStringLiteral(
    "SELECT IdZ, Caja, cOperIdIni, cOperIdFin, cOperIdPIni, cOperIdPFin FROM CabeceraZ WHERE bFlagSincro = 0 ORDER BY IdZ");
// Closed product lines of the period that are not sent yet, in transaction order.
const QString kSqlLineasPeriodo = QStringLiteral(
    " SELECT * FROM Operacion"
    " WHERE cOperFlagAbierto = 0 AND cProdCode <> 0"
    "   AND cOperID > ? AND cOperID <= ?"
    "   AND COALESCE(cFlagSincronizacion, '0') <> '1'"
    " ORDER BY cOperCode, cOperID");
const QString kSqlMarcarLinea = QStringLiteral("UPDATE Operacion SET cFlagSincronizacion = '1' WHERE cOperID = ?");
const QString kSqlMarcarTransaccion = QStringLiteral("UPDATE Operacion SET cFlagSincronizacion = '1' WHERE cOperCode = ?");

// Closed parallel operations of the period, not sent yet, that are not voided and
// are not the void of another operation.
const QString kSqlParalelasPeriodo = QStringLiteral(
    " SELECT * FROM OperacionParalela p"
    " WHERE p.cOperFlagAbierto = 0 AND p.cOperCodeAnul = 0"
    "   AND p.cOperCode > ? AND p.cOperCode <= ?"
    "   AND COALESCE(p.cFlagSincronizacion, '0') <> '1'"
    "   AND NOT EXISTS (SELECT 1 FROM OperacionParalela a WHERE a.cOperCodeAnul = p.cOperCode)"
    " ORDER BY p.cOperCode");
const QString kSqlProductosParalelasPeriodo = QStringLiteral(
    " SELECT * FROM OperacionParalelaProducto"
    " WHERE cOperCode > ? AND cOperCode <= ? AND cProdCode <> 0"
    " ORDER BY cOperCode, nItem");
const QString kSqlMarcarParalela =
    QStringLiteral("UPDATE OperacionParalela SET cFlagSincronizacion = '1' WHERE cOperCode = ?");

const QString kSqlUltimoDia = QStringLiteral(
    "SELECT MAX(dOperFech) AS ultimo FROM Operacion WHERE cOperTipo NOT IN (10, 11) AND cProdCode <> 0");
// Closed product lines of the day not marked as sent (a line marked as sent is on
// the back office, or its document is in the current accounts).
const QString kSqlLineasDia = QStringLiteral(
    " SELECT * FROM Operacion"
    " WHERE dOperFech >= ? AND dOperFech < ?"
    "   AND cProdCode <> 0 AND cOperTipo NOT IN (10, 11) AND cOperFlagAbierto = 0"
    "   AND COALESCE(cFlagSincronizacion, '0') <> '1'"
    " ORDER BY cOperCode, cOperID");

const QString kSqlCabecerasZ = QStringLiteral(
    "SELECT IdZ,Caja,CantidadTotal,MontoTotal,Fecha,RangoTKBOL,RangoTKFAC,CodigoRep,cOperIdIni,cOperIdFin,cOperIdPIni,"
    "cOperIdPFin FROM CabeceraZ WHERE bFlagSincro=0 ORDER BY IdZ");
const QString kSqlDetallesZ = QStringLiteral(
    "SELECT IdZ,Caja,nItem,CodProd,DscProd,Cantidad FROM DetalleZ WHERE bFlagSincro=0 AND IdZ=? AND Caja=? ORDER BY IdZ,nItem");
const QString kSqlMarcarCabeceraZ = QStringLiteral("UPDATE CabeceraZ SET bFlagSincro=1 WHERE IdZ=? AND Caja=?");
const QString kSqlMarcarDetalleZ = QStringLiteral("UPDATE DetalleZ SET bFlagSincro=1 WHERE IdZ=? AND Caja=?");
// Details left behind by a header already flagged.
const QString kSqlMarcarDetallesSueltos = QStringLiteral(
    "UPDATE DetalleZ SET bFlagSincro=1 WHERE bFlagSincro=0 AND EXISTS (SELECT 1 FROM CabeceraZ c"
    " WHERE c.IdZ = DetalleZ.IdZ AND c.Caja = DetalleZ.Caja AND c.bFlagSincro = 1)");

// ---- back office

const QString kSqlExisteCabeceraZ = QStringLiteral("SELECT 1 FROM CabeceraZ WHERE IdZ=? AND Caja=?");
const QString kSqlObservarCabeceraZ = QStringLiteral("UPDATE CabeceraZ SET obs='Ya existe registro' WHERE IdZ=? AND Caja=?");
const QString kSqlInsertarCabeceraZ = QStringLiteral(
    "INSERT INTO CabeceraZ(IdZ,Caja,CantidadTotal,MontoTotal,Fecha,RangoTKBOL,RangoTKFAC,CodigoRep,cOperIdIni,cOperIdFin,"
    "cOperIdPIni,cOperIdPFin) VALUES (?,?,?,?,?::timestamp,?,?,?,?,?,?,?)");
const QString kSqlInsertarDetalleZ =
    QStringLiteral("INSERT INTO DetalleZ(IdZ,Caja,nItem,CodProd,DscProd,Cantidad) VALUES (?,?,?,?,?,?)");

const QString kLineaEnviada = QStringLiteral("Se insertó en el Servidor la Operación de código: ");
const QString kLineaNoEnviada = QStringLiteral("No se pudo insertar en el Servidor la Operación de código: ");
const QString kLineaParalelaEnviada = QStringLiteral("Se insertó en el Servidor la Operación Paralela de código: ");
const QString kLineaParalelaNoEnviada = QStringLiteral("No se pudo insertar en el Servidor la Operación Paralela de código: ");

clsRecordset Local(Contexto& ctx, const QString& sql, const QVariantList& valores, const QString& motivo)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(ctx.local, sql, valores, rs))
        throw Fallo(motivo);
    return rs;
}

bool Descuento(const QVariant& nDscto)
{
    return formato::Val(Texto(nDscto)) < 0;
}

// What became of a line of the period.
enum class Destino { Enviar, EnServidor, CuentaCorriente };

// The lines of `rs` sent to the back office in one transaction: those it does not
// hold yet are inserted; those it holds (a run stopped after its commit) are
// taken as sent. Then the local marks, and a progress line per line.
void EnviarYMarcar(Contexto& ctx, clsRecordset& rs, const std::vector<int>& filas)
{
    if (filas.empty())
        return;
    QList<qint64> ids;
    for (int f : filas)
        ids << Entero(rs.Valor(f, QStringLiteral("cOperID")));

    std::vector<LineaTicket> faltan;
    std::vector<int> filaDeFaltante;
    std::vector<EnvioLinea> envios;
    QSet<qint64> presentes;
    {
        TransaccionServidor tx(ctx.servidor);
        presentes = LineasEnServidor(ctx.servidor, ctx.sCaja, ids);
        for (int f : filas) {
            if (presentes.contains(Entero(rs.Valor(f, QStringLiteral("cOperID")))))
                continue;
            const ClienteTarjeta cliente = ctx.clientes.Buscar(Texto(rs.Valor(f, QStringLiteral("nTarjNumb"))),
                                                               Texto(rs.Valor(f, QStringLiteral("IdLocal"))));
            faltan.push_back(LineaDeFila(rs, f, cliente));
            filaDeFaltante.push_back(f);
        }
        envios = EnviarLineas(ctx.servidor, ctx.sCaja, QStringLiteral("0"), faltan);
        tx.Confirmar();
    }

    std::map<int, bool> enviada; // row -> on the back office now
    for (int f : filas)
        enviada[f] = presentes.contains(Entero(rs.Valor(f, QStringLiteral("cOperID"))));
    for (size_t i = 0; i < faltan.size(); ++i)
        enviada[filaDeFaltante[i]] = envios[i].bEnviada;

    QStringList lineas;
    EnTransaccionLocal(ctx.local, [&] {
        for (int f : filas) {
            const QString id = Texto(rs.Valor(f, QStringLiteral("cOperID")));
            if (!enviada[f]) {
                GrabarLog(QStringLiteral("No se pudo insertar la operacion de Codigo: ") + id);
                lineas << kLineaNoEnviada + id;
                continue;
            }
            const bool marcada = DBAdmin().EjecutarSentencia(ctx.local, kSqlMarcarLinea, {Entero(id)}, false);
            lineas << (marcada ? kLineaEnviada : kLineaNoEnviada) + id;
        }
    });
    for (const QString& l : std::as_const(lineas))
        ctx.Linea(l);
}

} // namespace

int LeerMarcaCierre(Contexto& ctx)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(ctx.local, kSqlMarcaCierre, rs)) {
        Dialogos().Mensaje(QStringLiteral("Error"), IconoMensaje::Ninguno);
        throw Fallo(QStringLiteral("No se pudo leer el estado del cierre de caja."));
    }
    // No row or an empty marker: no closing under way, as start-up counts it.
    const QString valor = Texto(rs.Campo(0));
    return valor.isEmpty() ? 6 : static_cast<int>(formato::Val(valor));
}

int SubirPeriodos(Contexto& ctx)
{
    const int marca = LeerMarcaCierre(ctx);
    clsRecordset periodos = Local(ctx, kSqlPeriodosPendientes, {}, QStringLiteral("No se pudieron leer los cierres pendientes de envío."));
    if (marca != 0 && marca != 6)
        throw Fallo(QStringLiteral("El cierre de caja no ha concluido: las operaciones se enviarán cuando concluya."));
    for (periodos.MoveFirst(); !periodos.EOF_(); periodos.MoveNext()) {
        SubirOperacionesPeriodo(ctx, Entero(periodos[QStringLiteral("cOperIdIni")]), Entero(periodos[QStringLiteral("cOperIdFin")]));
        ctx.Barra(15);
        ctx.Refrescar();
        ctx.Linea(QStringLiteral("Sincronizando Operaciones Paralelas"));
        SubirParalelasPeriodo(ctx, Entero(periodos[QStringLiteral("cOperIdPIni")]), Entero(periodos[QStringLiteral("cOperIdPFin")]));
    }
    return marca;
}

void SubirOperacionesPeriodo(Contexto& ctx, qint64 ini, qint64 fin)
{
    clsRecordset rs = Local(ctx, kSqlLineasPeriodo, {ini, fin}, QStringLiteral("No se pudieron leer las operaciones del periodo."));
    if (rs.Vacio())
        return;

    // Discounted lines are recorded whatever becomes of their upload.
    EnTransaccionLocal(ctx.local, [&] {
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
            if (!Descuento(rs[QStringLiteral("nDscto")]))
                continue;
            if (!GrabarHistDescuento(ctx.local, rs[QStringLiteral("dOperFech")], Texto(rs[QStringLiteral("cDocSerie")]),
                                     NumeroDocumento(rs[QStringLiteral("cDocCodigo")]), CodigoProducto(rs[QStringLiteral("cProdCode")]),
                                     rs[QStringLiteral("nDscto")], Texto(rs[QStringLiteral("cOperFlagAnula")])))
                Dialogos().Mensaje(QStringLiteral("Error al insertar historico de descuentos"), IconoMensaje::Ninguno);
        }
    });

    // Documents the back office already has in its current accounts are not sent.
    QSet<QString> documentos;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        documentos.insert(ClaveDocumento(Texto(rs[QStringLiteral("cDocSerie")]), NumeroDocumento(rs[QStringLiteral("cDocCodigo")])));
    const QSet<QString> enCuenta = DocumentosEnCuentaCorriente(ctx.servidor, ctx.sCaja, documentos);

    std::vector<int> aEnviar;
    QList<qint64> transaccionesEnCuenta;
    int f = 0;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext(), ++f) {
        const QString serie = Texto(rs[QStringLiteral("cDocSerie")]);
        const QString numero = NumeroDocumento(rs[QStringLiteral("cDocCodigo")]);
        if (enCuenta.contains(ClaveDocumento(serie, numero))) {
            GrabarLog(QStringLiteral("El documento ") + serie + QLatin1Char('-') + numero
                      + QStringLiteral(" ya existe en la base de datos."));
            const qint64 codigo = Entero(rs[QStringLiteral("cOperCode")]);
            if (!transaccionesEnCuenta.contains(codigo))
                transaccionesEnCuenta << codigo;
            continue;
        }
        aEnviar.push_back(f);
    }
    if (!transaccionesEnCuenta.isEmpty()) {
        EnTransaccionLocal(ctx.local, [&] {
            for (qint64 codigo : std::as_const(transaccionesEnCuenta))
                if (!DBAdmin().EjecutarSentencia(ctx.local, kSqlMarcarTransaccion, {codigo}, true))
                    throw Fallo(QStringLiteral("No se pudo marcar como enviada la operación ") + QString::number(codigo) + QLatin1Char('.'));
        });
    }
    EnviarYMarcar(ctx, rs, aEnviar);
}

void SubirParalelasPeriodo(Contexto& ctx, qint64 ini, qint64 fin)
{
    clsRecordset ops = Local(ctx, kSqlParalelasPeriodo, {ini, fin},
                             QStringLiteral("No se pudieron leer las operaciones paralelas del periodo."));
    if (ops.Vacio())
        return;
    clsRecordset productos = Local(ctx, kSqlProductosParalelasPeriodo, {ini, fin},
                                   QStringLiteral("No se pudieron leer los productos de las operaciones paralelas."));

    // The operations with their product lines and customers; discounted lines are
    // recorded first.
    std::vector<OperacionParalelaServidor> envio;
    QStringList documentos;
    QSet<QString> claves;
    std::map<qint64, std::vector<int>> filasProductos;
    for (productos.MoveFirst(); !productos.EOF_(); productos.MoveNext())
        filasProductos[Entero(productos[QStringLiteral("cOperCode")])].push_back(productos.Posicion());
    EnTransaccionLocal(ctx.local, [&] {
        for (ops.MoveFirst(); !ops.EOF_(); ops.MoveNext()) {
            const QString codigo = Texto(ops[QStringLiteral("cOperCode")]);
            const QString sitio = ObtenerLocalOperacion(codigo, ops[QStringLiteral("dOperFech")]);
            const ClienteTarjeta cliente = ctx.clientes.Buscar(Texto(ops[QStringLiteral("nTarjNumb")]), sitio);
            OperacionParalelaServidor op = ParalelaDeFila(ops, ops.Posicion(), cliente);
            const QString serie = Texto(ops[QStringLiteral("cDocSerie")]);
            const QString numero = NumeroDocumento(ops[QStringLiteral("cDocCodigo")]);
            for (int fila : filasProductos[Entero(codigo)]) {
                op.productos.push_back(ProductoParaleloDeFila(productos, fila));
                const QVariant descuento = productos.Valor(fila, QStringLiteral("nDscto"));
                if (Descuento(descuento)
                    && !GrabarHistDescuento(ctx.local, ops[QStringLiteral("dOperFech")], serie, numero,
                                            CodigoProducto(productos.Valor(fila, QStringLiteral("cProdCode"))), descuento,
                                            Texto(ops[QStringLiteral("cEstado")])))
                    Dialogos().Mensaje(QStringLiteral("Error al insertar Historico Descuentos"), IconoMensaje::Ninguno);
            }
            envio.push_back(std::move(op));
            documentos << ClaveDocumento(serie, numero);
            claves.insert(documentos.back());
        }
    });

    const QSet<QString> enCuenta = DocumentosEnCuentaCorriente(ctx.servidor, ctx.sCaja, claves);
    std::vector<ResultadoParalela> resultados(envio.size(), ResultadoParalela::FalloOperacion);
    std::vector<bool> deCuenta(envio.size(), false);
    {
        TransaccionServidor tx(ctx.servidor);
        for (size_t i = 0; i < envio.size(); ++i) {
            if (enCuenta.contains(documentos[static_cast<int>(i)])) {
                const QString& d = documentos[static_cast<int>(i)];
                GrabarLog(QStringLiteral("El documento ") + d.section(QLatin1Char('|'), 0, 0) + QLatin1Char('-')
                          + d.section(QLatin1Char('|'), 1) + QStringLiteral(" ya existe en la base de datos."));
                deCuenta[i] = true;
                continue;
            }
            resultados[i] = EnviarParalela(ctx.servidor, ctx.sCaja, QStringLiteral("0"), envio[i]);
            if (resultados[i] == ResultadoParalela::FalloBorrado)
                throw Fallo(QStringLiteral("No se pudieron reemplazar los productos de la operación paralela ") + envio[i].sOperCode
                            + QLatin1Char('.'));
        }
        tx.Confirmar();
    }

    QStringList lineas;
    EnTransaccionLocal(ctx.local, [&] {
        for (size_t i = 0; i < envio.size(); ++i) {
            const QString& codigo = envio[i].sOperCode;
            if (deCuenta[i]) {
                if (!DBAdmin().EjecutarSentencia(ctx.local, kSqlMarcarParalela, {Entero(codigo)}, true))
                    throw Fallo(QStringLiteral("No se pudo marcar como enviada la operación paralela ") + codigo + QLatin1Char('.'));
                continue;
            }
            const bool enviada = resultados[i] == ResultadoParalela::Enviada || resultados[i] == ResultadoParalela::YaEstaba;
            if (!enviada) {
                if (resultados[i] == ResultadoParalela::FalloOperacion)
                    GrabarLog(QStringLiteral("No se pudo insertar la operacion Paralela de Codigo: ") + codigo);
                lineas << kLineaParalelaNoEnviada + codigo;
                continue;
            }
            const bool marcada = DBAdmin().EjecutarSentencia(ctx.local, kSqlMarcarParalela, {Entero(codigo)}, true);
            lineas << (marcada ? kLineaParalelaEnviada : kLineaParalelaNoEnviada) + codigo;
        }
    });
    for (const QString& l : std::as_const(lineas))
        ctx.Linea(l);
}

void VerificarUltimoDia(Contexto& ctx)
{
    // The back office's day (the local one when it cannot be told).
    const std::optional<QString> servidor = FechaServidor();
    const QDate hoy = servidor ? QDate::fromString(servidor->left(10), QStringLiteral("yyyy-MM-dd")) : QDate::currentDate();
    clsRecordset rs = Local(ctx, kSqlUltimoDia, {}, QStringLiteral("No se pudo leer el último día de ventas."));
    const QDate ultimo = DiaLocal(rs.Campo(0));
    if (!ultimo.isValid() || ultimo == hoy)
        return;
    clsRecordset lineas = Local(ctx, kSqlLineasDia, {TextoDia(ultimo), TextoDia(ultimo.addDays(1))},
                                QStringLiteral("No se pudieron leer las operaciones del último día de ventas."));
    std::vector<int> filas;
    for (int f = 0; f < lineas.RecordCount(); ++f)
        filas.push_back(f);
    // Those the back office lacks go up; those it holds are marked as sent.
    EnviarYMarcar(ctx, lineas, filas);
}

void SubirZ(Contexto& ctx)
{
    ctx.Linea(QStringLiteral("Sincronizando los Z"));
    clsRecordset cabeceras = Local(ctx, kSqlCabecerasZ, {}, QStringLiteral("No se pudieron leer los Z pendientes de envío."));
    if (cabeceras.Vacio())
        return;
    std::vector<std::pair<QVariant, QVariant>> enviadas;
    {
        TransaccionServidor tx(ctx.servidor);
        for (cabeceras.MoveFirst(); !cabeceras.EOF_(); cabeceras.MoveNext()) {
            const QVariant idZ = cabeceras[QStringLiteral("IdZ")];
            const QVariant caja = Texto(cabeceras[QStringLiteral("Caja")]);
            clsRecordset existe;
            if (!DBAdmin().EjecutarConsulta(ctx.servidor, kSqlExisteCabeceraZ, {idZ, caja}, existe)) {
                RevisarConexionServidor(ctx.servidor);
                throw Fallo(QStringLiteral("No se pudo consultar los Z en el servidor."));
            }
            clsRecordset detalles;
            if (existe.Vacio())
                detalles = Local(ctx, kSqlDetallesZ, {idZ, caja}, QStringLiteral("No se pudieron leer los detalles de los Z."));
            const bool hecho = EnPuntoGuardado(ctx.servidor, [&] {
                // A header the back office holds already is only noted there.
                if (!existe.Vacio())
                    return DBAdmin().EjecutarSentencia(ctx.servidor, kSqlObservarCabeceraZ, {idZ, caja}, true);
                if (!DBAdmin().EjecutarSentencia(
                        ctx.servidor, kSqlInsertarCabeceraZ,
                        {idZ, caja, cabeceras[QStringLiteral("CantidadTotal")], cabeceras[QStringLiteral("MontoTotal")],
                         Texto(cabeceras[QStringLiteral("Fecha")]), Texto(cabeceras[QStringLiteral("RangoTKBOL")]),
                         Texto(cabeceras[QStringLiteral("RangoTKFAC")]), Texto(cabeceras[QStringLiteral("CodigoRep")]),
                         cabeceras[QStringLiteral("cOperIdIni")], cabeceras[QStringLiteral("cOperIdFin")],
                         cabeceras[QStringLiteral("cOperIdPIni")], cabeceras[QStringLiteral("cOperIdPFin")]},
                        true))
                    return false;
                for (detalles.MoveFirst(); !detalles.EOF_(); detalles.MoveNext()) {
                    if (!DBAdmin().EjecutarSentencia(ctx.servidor, kSqlInsertarDetalleZ,
                                                     {idZ, caja, detalles[QStringLiteral("nItem")], detalles[QStringLiteral("CodProd")],
                                                      Texto(detalles[QStringLiteral("DscProd")]), detalles[QStringLiteral("Cantidad")]},
                                                     true))
                        return false;
                }
                return true;
            });
            if (hecho)
                enviadas.emplace_back(idZ, caja);
            else
                RevisarConexionServidor(ctx.servidor);
        }
        tx.Confirmar();
    }
    EnTransaccionLocal(ctx.local, [&] {
        for (const auto& [idZ, caja] : enviadas) {
            if (!DBAdmin().EjecutarSentencia(ctx.local, kSqlMarcarCabeceraZ, {idZ, caja}, true)
                || !DBAdmin().EjecutarSentencia(ctx.local, kSqlMarcarDetalleZ, {idZ, caja}, true))
                throw Fallo(QStringLiteral("No se pudo marcar como enviado el Z ") + Texto(idZ) + QLatin1Char('.'));
        }
        if (!DBAdmin().EjecutarSentencia(ctx.local, kSqlMarcarDetallesSueltos, {}, true))
            throw Fallo(QStringLiteral("No se pudieron marcar los detalles de los Z enviados."));
    });
}

} // namespace teskpos::sincro
