#include "sync/maestros.h"

#include <QHash>
#include <QSet>

#include "core/dialogos.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/formato.h"
#include "sync/comun.h"

namespace teskpos::sincro {

namespace {

// ---- back office (read)

const QString kSqlUnidades = QStringLiteral(" SELECT cUndmedid, vDscundmd, vDscCrta FROM UnidadMedida");
const QString kNuevasDesde = QStringLiteral(" WHERE dFechCrea > ?::timestamp");
const QString kCambiadasDesde = QStringLiteral(" WHERE dFechModi > ?::timestamp AND dFechCrea <= ?::timestamp");

// Per article: its code, descriptions, catalogue code and flags, the name of its
// line and the price of its latest price entry (0 without one).
const QString kSqlArticulos = QStringLiteral(
    " SELECT A.cCodArtic, A.vDscartic, A.cCodCatal, A.vDscartCt, A.bSwActivo, A.bswensamb, A.bswCtrlStck, P.vRazSocPrv,"
    " A.cFlagCanje, A.nPtosxItem, A.nFlagServ, A.cUndSalida,"
    " (SELECT L.vDscLinea FROM Linea L WHERE L.cCodLinea = A.cCodLinea) AS Linea,"
    " COALESCE((SELECT B.nPrecioVtaNew FROM ArticuloPrecioVenta B WHERE B.cCodArtic = A.cCodArtic"
    "           ORDER BY B.nNumItem DESC LIMIT 1), 0) AS nCostoArt,"
    " A.bFlagDetracc"
    " FROM Articulo A LEFT JOIN Proveedor P ON A.cCodProve = P.cCodProve");
const QString kArticulosEnVenta = QStringLiteral(" WHERE A.bFlagVenta = 1 AND NOT A.bFlagDesc = 1");
// Created or changed on or after the day.
const QString kArticulosNuevosDesde =
    QStringLiteral(" AND (A.dFechCrea::date >= ?::date OR A.dFechModi::date >= ?::date)");
const QString kArticulosCambiadosDesde =
    QStringLiteral(" AND A.dFechModi::date >= ?::date AND A.dFechCrea::date <= ?::date");
const QString kSqlCodigosArticulos = QStringLiteral(" SELECT cCodArtic FROM Articulo");
const QString kSqlArticulosFueraDeVenta =
    QStringLiteral(" SELECT cCodArtic FROM Articulo WHERE bFlagVenta = 0 OR bFlagDesc = 1");
const QString kSqlArticulosEnVenta = QStringLiteral(
    " SELECT cCodArtic, cCodCatal, vDscartic, vDscartCt FROM Articulo WHERE bFlagVenta = 1 AND NOT bFlagDesc = 1");

const QString kSqlClientes = QStringLiteral(" SELECT * FROM Cliente");
const QString kSqlTarjetas = QStringLiteral(" SELECT * FROM Tarjeta");

// ---- local (written)

const QString kSqlInsertarUnidad =
    QStringLiteral(" INSERT INTO UNIDADMEDIDA (cUndmedid, vDscundmd, vDscCrta) VALUES (?, ?, ?)");
const QString kSqlActualizarUnidad =
    QStringLiteral(" UPDATE UNIDADMEDIDA SET vDscundmd = ?, vDscCrta = ? WHERE cUndmedid = ?");

const QString kSqlCodigosProductos = QStringLiteral(" SELECT DISTINCT cProdCode FROM producto");
const QString kSqlInsertarProducto = QStringLiteral(
    " INSERT INTO PRODUCTO (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, vDescProv,"
    " cFlagCanje, nPuntos, cFlagServicio, cUndSalida, cCodCatalogo, sDescLinea, cFlagDetracc)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kSqlActualizarProducto = QStringLiteral(
    " UPDATE PRODUCTO SET sProdDesc = ?, sProdDescCrta = ?, nProdPrecUnit = ?, cProdEstd = ?, vDescProv = ?,"
    " cFlagCanje = ?, nPuntos = ?, cFlagServicio = ?, cUndSalida = ?, cCodCatalogo = ?, sDescLinea = ?,"
    " cFlagDetracc = ? WHERE cProdCode = ?");
const QString kSqlProductosActivos = QStringLiteral(" SELECT DISTINCT cProdCode FROM producto WHERE nActivo = 1");
const QString kSqlProductosInactivos = QStringLiteral(" SELECT DISTINCT cProdCode FROM producto WHERE nActivo = 0");
const QString kSqlDesactivarProducto = QStringLiteral(" UPDATE producto SET nActivo = 0 WHERE cProdCode = ?");
const QString kSqlLiberarTeclas =
    QStringLiteral(" UPDATE configuracionTeclado SET cProdCode = 0, cTeclFlagAsig = '0' WHERE cProdCode = ?");
const QString kSqlLiberarTeclasInactivas = QStringLiteral(
    " UPDATE configuracionTeclado SET cProdCode = 0, cTeclFlagAsig = '0'"
    " WHERE cProdCode IN (SELECT cProdCode FROM Producto WHERE nActivo = 0)");
const QString kSqlActivarProducto = QStringLiteral(
    " UPDATE producto SET nActivo = 1, sProdDesc = ?, sProdDescCrta = ?, cCodCatalogo = ? WHERE cProdCode = ?");

const QString kSqlInsertarCliente = QStringLiteral(
    " INSERT INTO Cliente (cClieCode, sClieApel, sClieName, sClieAddr, cDistCode, cProvCode,"
    " cDepaCode, sClieTelf, sClieMail, dNacmDate, dUltTDate, cTranCode, nPuntCant, nTickCant,"
    " sClieRout, sDistDesc, sProvDesc, sDepaDesc)"
    " VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
const QString kSqlActualizarCliente = QStringLiteral(
    " UPDATE Cliente SET sClieApel = ?, sClieName = ?, sClieAddr = ?, cDistCode = ?, cProvCode = ?,"
    " cDepaCode = ?, sClieTelf = ?, sClieMail = ?, dNacmDate = ?, dUltTDate = ?, cTranCode = ?,"
    " nPuntCant = ?, nTickCant = ?, sClieRout = ?, sDistDesc = ?, sProvDesc = ?, sDepaDesc = ?"
    " WHERE cClieCode = ?");
const QString kSqlInsertarTarjeta = QStringLiteral(
    " INSERT INTO Tarjeta (cClieCode, nTarjNumb, cTarjActi, dEmisDate, sUserDesc, dUltOper) VALUES (?, ?, ?, ?, ?, ?)");
const QString kSqlActualizarTarjeta = QStringLiteral(
    " UPDATE Tarjeta SET cClieCode = ?, cTarjActi = ?, dEmisDate = ?, sUserDesc = ?, dUltOper = ? WHERE nTarjNumb = ?");

// A query of the back office; a failure (its message shown) stops the run.
clsRecordset Servidor(Contexto& ctx, const QString& sql, const QVariantList& valores = {})
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(ctx.servidor, sql, valores, rs))
        throw Fallo(QStringLiteral("No se pudo leer del servidor: ") + sql.simplified().section(QLatin1Char(' '), 0, 5));
    return rs;
}

clsRecordset Local(Contexto& ctx, const QString& sql)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(ctx.local, sql, rs))
        throw Fallo(QStringLiteral("No se pudo leer la base de datos local."));
    return rs;
}

bool Sentencia(Contexto& ctx, const QString& sql, const QVariantList& valores, bool bMensajes = false)
{
    return DBAdmin().EjecutarSentencia(ctx.local, sql, valores, bMensajes);
}

// A flag of the back office: set when it holds a number other than 0.
bool Activa(const QVariant& valor)
{
    return !valor.isNull() && formato::Val(Texto(valor)) != 0;
}

// The number a six-digit article code stands for (000120 -> 120).
qint64 CodigoNumerico(const QString& codigo)
{
    return Entero(codigo);
}

// A date of the back office as the local database keeps it (Null stays Null).
QVariant DiaDe(const QVariant& valor)
{
    if (valor.isNull() || !valor.isValid())
        return QVariant(QMetaType(QMetaType::QString));
    const QDate dia = valor.toDate();
    return dia.isValid() ? QVariant(TextoDia(dia)) : QVariant(QMetaType(QMetaType::QString));
}

QString DiaSincro(const Contexto& ctx)
{
    return TextoDia(ctx.dFechaSincro);
}

// The values of a product row that the insert and the update share. The state is
// the inverse of the back office's switch; the service and detraction flags
// follow theirs, the same way for a new and for a changed article.
struct ValoresArticulo {
    QString codigo;
    QVariant descripcion, corta, precio, estado, proveedor, canje, puntos, servicio, unidad, catalogo, linea, detraccion;
};

ValoresArticulo ArticuloDeFila(const clsRecordset& rs)
{
    ValoresArticulo a;
    a.codigo = Texto(rs[QStringLiteral("cCodArtic")]);
    a.descripcion = Texto(rs[QStringLiteral("vDscartic")]);
    a.corta = Texto(rs[QStringLiteral("vDscartCt")]);
    a.precio = rs[QStringLiteral("nCostoArt")];
    const QVariant activo = rs[QStringLiteral("bSwActivo")];
    a.estado = (activo.isNull() || Activa(activo)) ? 0 : 1;
    a.proveedor = Texto(rs[QStringLiteral("vRazSocPrv")]);
    a.canje = rs[QStringLiteral("cFlagCanje")];
    a.puntos = rs[QStringLiteral("nPtosxItem")];
    a.servicio = Activa(rs[QStringLiteral("nFlagServ")]) ? 1 : 0;
    a.unidad = Texto(rs[QStringLiteral("cUndSalida")]);
    a.catalogo = Texto(rs[QStringLiteral("cCodCatal")]);
    a.linea = Texto(rs[QStringLiteral("Linea")]);
    const QVariant detraccion = rs[QStringLiteral("bFlagDetracc")];
    a.detraccion = (detraccion.isNull() || Activa(detraccion)) ? 1 : 0;
    return a;
}

QSet<qint64> CodigosLocales(Contexto& ctx, const QString& sql)
{
    QSet<qint64> codigos;
    clsRecordset rs = Local(ctx, sql);
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        codigos.insert(Entero(rs.Campo(0)));
    return codigos;
}

QString CodigoServidor(qint64 codigo)
{
    return CodigoProducto(codigo);
}

} // namespace

void DescargarUnidades(Contexto& ctx)
{
    ctx.Linea(QStringLiteral("Sincronizando Unidades de Medida"));
    const bool conFecha = ctx.dFechaSincro.isValid();
    clsRecordset nuevas = conFecha ? Servidor(ctx, kSqlUnidades + kNuevasDesde, {DiaSincro(ctx)}) : Servidor(ctx, kSqlUnidades);
    EnTransaccionLocal(ctx.local, [&] {
        for (nuevas.MoveFirst(); !nuevas.EOF_(); nuevas.MoveNext()) {
            const QString codigo = Texto(nuevas[QStringLiteral("cUndmedid")]);
            const bool ok = Sentencia(ctx, kSqlInsertarUnidad,
                                      {codigo, Texto(nuevas[QStringLiteral("vDscundmd")]), Texto(nuevas[QStringLiteral("vDscCrta")])});
            ctx.Linea((ok ? QStringLiteral("Se inserto UM de código: ") : QStringLiteral("No se pudo insertar UM de código: ")) + codigo);
        }
    });
    ctx.Barra(5);
    if (conFecha) {
        clsRecordset cambiadas = Servidor(ctx, kSqlUnidades + kCambiadasDesde, {DiaSincro(ctx), DiaSincro(ctx)});
        EnTransaccionLocal(ctx.local, [&] {
            for (cambiadas.MoveFirst(); !cambiadas.EOF_(); cambiadas.MoveNext()) {
                const QString codigo = Texto(cambiadas[QStringLiteral("cUndmedid")]);
                const bool ok = Sentencia(ctx, kSqlActualizarUnidad,
                                          {Texto(cambiadas[QStringLiteral("vDscundmd")]), Texto(cambiadas[QStringLiteral("vDscCrta")]), codigo});
                ctx.Linea((ok ? QStringLiteral("Se actualizó UM de código: ") : QStringLiteral("No se pudo actualizar UM de código: "))
                          + codigo);
            }
        });
    }
    ctx.Barra(5);
    ctx.Refrescar();
}

void DescargarArticulos(Contexto& ctx)
{
    ctx.Linea(QStringLiteral("Sincronizando Articulos"));
    const bool conFecha = ctx.dFechaSincro.isValid();
    clsRecordset nuevos = conFecha ? Servidor(ctx, kSqlArticulos + kArticulosEnVenta + kArticulosNuevosDesde,
                                              {DiaSincro(ctx), DiaSincro(ctx)})
                                   : Servidor(ctx, kSqlArticulos + kArticulosEnVenta);
    QSet<qint64> existentes = CodigosLocales(ctx, kSqlCodigosProductos);
    EnTransaccionLocal(ctx.local, [&] {
        for (nuevos.MoveFirst(); !nuevos.EOF_(); nuevos.MoveNext()) {
            const ValoresArticulo a = ArticuloDeFila(nuevos);
            const qint64 codigo = CodigoNumerico(a.codigo);
            // A product the desk has, in any warehouse, is left as it is.
            if (existentes.contains(codigo))
                continue;
            const bool ok = Sentencia(ctx, kSqlInsertarProducto,
                                      {ctx.sAlmacen, codigo, a.descripcion, a.corta, a.precio, a.estado, a.proveedor, a.canje,
                                       a.puntos, a.servicio, a.unidad, a.catalogo, a.linea, a.detraccion});
            if (ok)
                existentes.insert(codigo);
            ctx.Linea((ok ? QStringLiteral("Se insertó Artículo de código: ") : QStringLiteral("No se pudo insertar Artículo de código: "))
                      + a.codigo);
        }
    });
    ctx.Barra(10);
    ctx.Refrescar();
    if (conFecha) {
        clsRecordset cambiados =
            Servidor(ctx, kSqlArticulos + kArticulosEnVenta + kArticulosCambiadosDesde, {DiaSincro(ctx), DiaSincro(ctx)});
        EnTransaccionLocal(ctx.local, [&] {
            for (cambiados.MoveFirst(); !cambiados.EOF_(); cambiados.MoveNext()) {
                const ValoresArticulo a = ArticuloDeFila(cambiados);
                const bool ok = Sentencia(ctx, kSqlActualizarProducto,
                                          {a.descripcion, a.corta, a.precio, a.estado, a.proveedor, a.canje, a.puntos, a.servicio,
                                           a.unidad, a.catalogo, a.linea, a.detraccion, CodigoNumerico(a.codigo)},
                                          true);
                ctx.Linea((ok ? QStringLiteral("Se actualizó Artículo de código: ")
                              : QStringLiteral("No se pudo actualizar Artículo de código: "))
                          + a.codigo);
            }
        });
    }
    ctx.Barra(10);
}

bool RecargarProductosDeAlmacen(const QString& cAlmaCode)
{
    clsConexion* servidor = ConexionServidor(Servidor::Logistica, true);
    if (!servidor)
        return false;
    clsRecordset articulos;
    if (!DBAdmin().EjecutarConsulta(*servidor, kSqlArticulos + kArticulosEnVenta, articulos))
        return false;
    clsRecordset locales;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), QStringLiteral("SELECT cProdCode FROM Producto WHERE cAlmaCode = ?"),
                                    {cAlmaCode}, locales))
        return false;
    QSet<qint64> existentes;
    for (locales.MoveFirst(); !locales.EOF_(); locales.MoveNext())
        existentes.insert(locales[QStringLiteral("cProdCode")].toLongLong());

    clsConexion& local = CnnLocal();
    if (!local.BeginTrans()) {
        MsgInfo(QStringLiteral("No se pudo iniciar la transacción local."));
        return false;
    }
    for (articulos.MoveFirst(); !articulos.EOF_(); articulos.MoveNext()) {
        const ValoresArticulo a = ArticuloDeFila(articulos);
        const qint64 codigo = CodigoNumerico(a.codigo);
        if (existentes.contains(codigo))
            continue;
        if (!DBAdmin().EjecutarSentencia(local, kSqlInsertarProducto,
                                         {cAlmaCode, codigo, a.descripcion, a.corta, a.precio, a.estado, a.proveedor, a.canje,
                                          a.puntos, a.servicio, a.unidad, a.catalogo, a.linea, a.detraccion},
                                         true)) {
            local.RollbackTrans();
            return false;
        }
        existentes.insert(codigo);
    }
    if (!local.CommitTrans()) {
        MsgInfo(local.Bd().lastError().text());
        local.RollbackTrans();
        return false;
    }
    return true;
}

void ActivarArticulos(Contexto& ctx)
{
    ctx.Linea(QStringLiteral("Desactivando / Activando Articulos"));
    // Every code the back office knows, whatever its sale flags.
    QSet<QString> conocidos;
    {
        clsRecordset rs = Servidor(ctx, kSqlCodigosArticulos);
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
            conocidos.insert(Texto(rs.Campo(0)));
    }
    QList<qint64> activos = CodigosLocales(ctx, kSqlProductosActivos).values();
    std::sort(activos.begin(), activos.end());
    EnTransaccionLocal(ctx.local, [&] {
        // 1. Products gone from the back office: switched off and their keys released.
        for (qint64 codigo : activos) {
            if (conocidos.contains(CodigoServidor(codigo)))
                continue;
            const bool ok = Sentencia(ctx, kSqlDesactivarProducto, {codigo});
            ctx.Linea((ok ? QStringLiteral("Se inhabilitó Artículo de código: ") : QStringLiteral("No se pudo inhabilitar Artículo de código: "))
                      + QString::number(codigo));
            if (!Sentencia(ctx, kSqlLiberarTeclas, {codigo}, true))
                throw Fallo(QStringLiteral("No se pudieron liberar las teclas de los productos inhabilitados."));
        }
        // 2. Every key still bound to a switched-off product.
        if (!Sentencia(ctx, kSqlLiberarTeclasInactivas, {}, true))
            throw Fallo(QStringLiteral("No se pudieron liberar las teclas de los productos inhabilitados."));
    });

    // 3. Articles no longer for sale.
    clsRecordset fuera = Servidor(ctx, kSqlArticulosFueraDeVenta);
    const QSet<qint64> activosAhora = CodigosLocales(ctx, kSqlProductosActivos);
    EnTransaccionLocal(ctx.local, [&] {
        for (fuera.MoveFirst(); !fuera.EOF_(); fuera.MoveNext()) {
            const QString codigo = Texto(fuera.Campo(0));
            const qint64 numero = CodigoNumerico(codigo);
            if (!activosAhora.contains(numero))
                continue;
            const bool ok = Sentencia(ctx, kSqlDesactivarProducto, {numero});
            ctx.Linea((ok ? QStringLiteral("Se inhabilitó Artículo de código: ") : QStringLiteral("No se pudo inhabilitar Artículo de código: "))
                      + codigo);
        }
    });

    // 4. Switched-off products that are for sale again.
    QHash<QString, std::array<QString, 3>> enVenta;
    {
        clsRecordset rs = Servidor(ctx, kSqlArticulosEnVenta);
        for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
            enVenta.insert(Texto(rs[QStringLiteral("cCodArtic")]),
                           {Texto(rs[QStringLiteral("vDscartic")]), Texto(rs[QStringLiteral("vDscartCt")]),
                            Texto(rs[QStringLiteral("cCodCatal")])});
    }
    QList<qint64> inactivos = CodigosLocales(ctx, kSqlProductosInactivos).values();
    std::sort(inactivos.begin(), inactivos.end());
    EnTransaccionLocal(ctx.local, [&] {
        for (qint64 codigo : inactivos) {
            auto it = enVenta.constFind(CodigoServidor(codigo));
            if (it == enVenta.constEnd())
                continue;
            const bool ok = Sentencia(ctx, kSqlActivarProducto, {(*it)[0], (*it)[1], (*it)[2], codigo});
            ctx.Linea((ok ? QStringLiteral("Se habilitó Artículo de código: ") : QStringLiteral("No se pudo habilitar Artículo de código: "))
                      + QString::number(codigo));
        }
    });
    ctx.Barra(10);
    ctx.Refrescar();
}

void DescargarClientes(Contexto& ctx)
{
    ctx.Linea(QStringLiteral("Sincronizando Clientes"));
    const bool conFecha = ctx.dFechaSincro.isValid();
    const auto comunes = [](const clsRecordset& rs) {
        return QVariantList{Texto(rs[QStringLiteral("sClieApel")]), Texto(rs[QStringLiteral("sClieName")]),
                            Texto(rs[QStringLiteral("sClieAddr")]), rs[QStringLiteral("cDistCode")],
                            rs[QStringLiteral("cProvCode")],        rs[QStringLiteral("cDepaCode")],
                            Texto(rs[QStringLiteral("sClieTelf")]), Texto(rs[QStringLiteral("sClieMail")]),
                            DiaDe(rs[QStringLiteral("dNacmDate")]), DiaDe(rs[QStringLiteral("dUltTDate")]),
                            rs[QStringLiteral("cTranCode")],        rs[QStringLiteral("nPuntCant")],
                            rs[QStringLiteral("nTickCant")],        Texto(rs[QStringLiteral("sClieRout")]),
                            Texto(rs[QStringLiteral("sDistDesc")]), Texto(rs[QStringLiteral("sProvDesc")]),
                            Texto(rs[QStringLiteral("sDepaDesc")])};
    };
    clsRecordset nuevos = conFecha ? Servidor(ctx, kSqlClientes + kNuevasDesde, {DiaSincro(ctx)}) : Servidor(ctx, kSqlClientes);
    EnTransaccionLocal(ctx.local, [&] {
        for (nuevos.MoveFirst(); !nuevos.EOF_(); nuevos.MoveNext()) {
            const QString codigo = Texto(nuevos[QStringLiteral("cClieCode")]);
            QVariantList valores{nuevos[QStringLiteral("cClieCode")]};
            valores.append(comunes(nuevos));
            const bool ok = Sentencia(ctx, kSqlInsertarCliente, valores);
            ctx.Linea((ok ? QStringLiteral("Se insertó Cliente de código: ") : QStringLiteral("No se pudo insertar Cliente de código: "))
                      + codigo);
        }
    });
    ctx.Barra(10);
    ctx.Refrescar();
    if (conFecha) {
        clsRecordset cambiados = Servidor(ctx, kSqlClientes + kCambiadasDesde, {DiaSincro(ctx), DiaSincro(ctx)});
        EnTransaccionLocal(ctx.local, [&] {
            for (cambiados.MoveFirst(); !cambiados.EOF_(); cambiados.MoveNext()) {
                const QString codigo = Texto(cambiados[QStringLiteral("cClieCode")]);
                QVariantList valores = comunes(cambiados);
                valores << cambiados[QStringLiteral("cClieCode")];
                const bool ok = Sentencia(ctx, kSqlActualizarCliente, valores);
                ctx.Linea((ok ? QStringLiteral("Se actualizó Cliente de código: ") : QStringLiteral("No se pudo actualizar Cliente de código: "))
                          + codigo);
            }
        });
    }
    ctx.Barra(10);
    ctx.Refrescar();
}

void DescargarTarjetas(Contexto& ctx)
{
    ctx.Linea(QStringLiteral("Sincronizando Tarjetas"));
    const bool conFecha = ctx.dFechaSincro.isValid();
    clsRecordset nuevas = conFecha ? Servidor(ctx, kSqlTarjetas + kNuevasDesde, {DiaSincro(ctx)}) : Servidor(ctx, kSqlTarjetas);
    EnTransaccionLocal(ctx.local, [&] {
        for (nuevas.MoveFirst(); !nuevas.EOF_(); nuevas.MoveNext()) {
            const QString numero = Texto(nuevas[QStringLiteral("nTarjNumb")]);
            const bool ok = Sentencia(ctx, kSqlInsertarTarjeta,
                                      {nuevas[QStringLiteral("cClieCode")], numero, nuevas[QStringLiteral("cTarjActi")],
                                       DiaDe(nuevas[QStringLiteral("dEmisDate")]), Texto(nuevas[QStringLiteral("sUserDesc")]),
                                       AhoraLocal()});
            ctx.Linea((ok ? QStringLiteral("Se insertó Tarjeta de número: ") : QStringLiteral("No se pudo insertar Tarjeta de número: "))
                      + numero);
        }
    });
    ctx.Barra(5);
    if (conFecha) {
        clsRecordset cambiadas = Servidor(ctx, kSqlTarjetas + kCambiadasDesde, {DiaSincro(ctx), DiaSincro(ctx)});
        EnTransaccionLocal(ctx.local, [&] {
            for (cambiadas.MoveFirst(); !cambiadas.EOF_(); cambiadas.MoveNext()) {
                const QString numero = Texto(cambiadas[QStringLiteral("nTarjNumb")]);
                const bool ok = Sentencia(ctx, kSqlActualizarTarjeta,
                                          {cambiadas[QStringLiteral("cClieCode")], cambiadas[QStringLiteral("cTarjActi")],
                                           DiaDe(cambiadas[QStringLiteral("dEmisDate")]),
                                           Texto(cambiadas[QStringLiteral("sUserDesc")]), AhoraLocal(), numero});
                ctx.Linea((ok ? QStringLiteral("Se actualió Tarjeta de número: ") : QStringLiteral("No se pudo actualizar Tarjeta de número: "))
                          + numero);
            }
        });
    }
    ctx.Barra(5);
    ctx.Refrescar();
}

void DescargarMaestros(Contexto& ctx)
{
    DescargarUnidades(ctx);
    DescargarArticulos(ctx);
    ActivarArticulos(ctx);
    DescargarClientes(ctx);
    DescargarTarjetas(ctx);
}

} // namespace teskpos::sincro
