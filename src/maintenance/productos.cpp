/*
 * Lists, reads, checks and writes the Producto rows of the warehouse in Estado().psAlmacen, on the
 * local connection. Text from the window becomes numbers through LeerCodigo, LeerPrecio and
 * LeerFichas, and both ValidarProducto and GrabarProducto use the last two, so a check and a write
 * judge a price or a count alike. ValidarProducto covers more, such as the empty descriptions, and
 * GrabarProducto does not repeat those checks, so it has to run before a save. ListarProductos and
 * FilaProducto build the same row layout, one from the table and the other from the window's
 * fields.
 */
#include "maintenance/productos.h"

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

// -- Products of the desk's warehouse.
const QString kSqlLista = QStringLiteral(
    " SELECT cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, cProdFlagFicha, cProdFlagCanje,"
    " cProdFlagControl FROM Producto where cAlmaCode = ? ORDER BY cProdCode");
// Codes are numbered per warehouse, so the same cProdCode can stand in two of them. This is why
// the statements on a single product match on both cProdCode and cAlmaCode.
const QString kSqlMaximo = QStringLiteral("SELECT MAX(cProdCode) AS CODIGO FROM Producto where cAlmaCode = ?");
const QString kSqlLeer = QStringLiteral("SELECT * FROM Producto WHERE cProdCode = ? AND cAlmaCode = ?");
const QString kSqlContar = QStringLiteral("SELECT COUNT(*) FROM Producto WHERE cProdCode = ? AND cAlmaCode = ?");
const QString kSqlInsertar = QStringLiteral(
    "INSERT INTO Producto (cAlmaCode, cProdCode, sProdDesc, sProdDescCrta, nProdPrecUnit, cProdEstd, cProdFlagFicha,"
    " cProdFichaCant, cProdFlagCanje, cProdFlagControl) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
// The values are bound by position: here the code and the warehouse come last, whereas the insert
// takes the warehouse and the code first. A column added to either statement needs its value at
// the same place in GrabarProducto's list.
const QString kSqlActualizar = QStringLiteral(
    "UPDATE Producto SET sProdDesc = ?, sProdDescCrta = ?, nProdPrecUnit = ?, cProdEstd = ?, cProdFlagFicha = ?,"
    " cProdFichaCant = ?, cProdFlagCanje = ?, cProdFlagControl = ? WHERE cProdCode = ? AND cAlmaCode = ?");
const QString kSqlBorrar = QStringLiteral("DELETE FROM Producto WHERE cProdCode = ? and cAlmaCode = ?");
const QString kSqlEstado = QStringLiteral("UPDATE Producto SET cProdEstd = ? WHERE cProdCode = ? and cAlmaCode = ?");

// Compares as a number, so a flag stored as the text "1" and one stored as the number 1 both count
// as set; any other number, such as 2, counts as not set.
bool EsUno(const QVariant& valor)
{
    return formato::Val(NuloACadena(valor)) == 1;
}

QString Tipo(bool canje, bool ficha)
{
    // Canje is tested first because ValidarProducto lets it through only together with Ficha: such
    // a product carries both flags and must show as "Canje".
    if (canje)
        return QStringLiteral("Canje");
    return ficha ? QStringLiteral("Ficha") : QString();
}

QString SiNo(bool si)
{
    return si ? QStringLiteral("SI") : QStringLiteral("NO");
}

// The price as the number reader reads it: an amount that is not negative, with
// or without its group separators; a blank inside it only between groups of
// three ("1 5" is no price of 15.00).
std::optional<double> LeerPrecio(const QString& texto)
{
    formato::ReglaNumero regla;
    regla.bMiles = true;
    regla.bBlancosLibres = false;
    const std::optional<double> precio = formato::LeerNumero(texto, regla);
    if (!precio)
        return std::nullopt;
    // Rounding here, in the one reader of prices, gives the list row, the price field and the
    // stored value the same amount: 12.346 becomes 12.35 in all of them.
    return formato::RedondearPorFormato(*precio, 2);
}

// The token count: a whole number from 1.
std::optional<qint64> LeerFichas(const QString& texto)
{
    const std::optional<qint64> fichas = LeerEntero(texto, kFichasMaximo);
    // A count of 0 is refused like an unreadable one; 0 is what GrabarProducto stores for a
    // product without the token flag.
    if (!fichas || *fichas < 1)
        return std::nullopt;
    return fichas;
}

// The code of a product: a whole number (it comes from the list or the next code).
std::optional<qint64> LeerCodigo(const QString& texto)
{
    return LeerEntero(texto);
}

void Aviso(const QString& texto, IconoMensaje icono)
{
    Dialogos().Mensaje(texto, icono);
}

} // namespace

std::optional<std::vector<FilaLista>> ListarProductos()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLista, {Estado().psAlmacen}, rs))
        return std::nullopt;
    std::vector<FilaLista> filas;
    filas.reserve(static_cast<size_t>(rs.RecordCount()));
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext()) {
        // The cells are positional: description, short description, price, kind, stock control.
        // FilaProducto must keep the same order and price pattern, or a row would change its look
        // after a save.
        filas.push_back({NuloACadena(rs[QStringLiteral("cProdCode")]),
                         {NuloACadena(rs[QStringLiteral("sProdDesc")]), NuloACadena(rs[QStringLiteral("sProdDescCrta")]),
                          formato::FormatoTexto(NuloACadena(rs[QStringLiteral("nProdPrecUnit")]), kFormatoPrecioLista),
                          Tipo(EsUno(rs[QStringLiteral("cProdFlagCanje")]), EsUno(rs[QStringLiteral("cProdFlagFicha")])),
                          SiNo(EsUno(rs[QStringLiteral("cProdFlagControl")]))},
                         EsUno(rs[QStringLiteral("cProdEstd")])});
    }
    return filas;
}

FilaLista FilaProducto(const DatosProducto& d)
{
    // For an exchange product the price text is not read at all, so whatever the field holds, the
    // row shows the 0 that GrabarProducto writes.
    const std::optional<double> precio = d.chkCanje ? std::optional<double>(0) : LeerPrecio(d.txtPUnitario);
    // A price that cannot be read is shown as it was typed instead of being turned into a number.
    return {d.txtCodigo.trimmed(),
            {d.txtDescripcion.trimmed(), d.txtCorta.trimmed(),
             precio ? formato::Formato(*precio, kFormatoPrecioLista) : d.txtPUnitario, Tipo(d.chkCanje, d.chkFicha),
             SiNo(d.chkControl)},
            d.bActivo};
}

std::optional<QString> SiguienteCodigoProducto()
{
    return SiguienteCodigo(kSqlMaximo, {Estado().psAlmacen});
}

// A code that is no whole number gives std::nullopt before any query is run.
std::optional<DatosProducto> LeerProducto(const QString& codigo)
{
    const std::optional<qint64> cProdCode = LeerCodigo(codigo);
    if (!cProdCode)
        return std::nullopt;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLeer, {*cProdCode, Estado().psAlmacen}, rs) || rs.Vacio())
        return std::nullopt;
    DatosProducto d;
    d.txtCodigo = NuloACadena(rs[QStringLiteral("cProdCode")]);
    d.txtDescripcion = NuloACadena(rs[QStringLiteral("sProdDesc")]);
    d.txtCorta = NuloACadena(rs[QStringLiteral("sProdDescCrta")]);
    d.txtPUnitario = formato::FormatoTexto(NuloACadena(rs[QStringLiteral("nProdPrecUnit")]), kFormatoPrecioLista);
    d.chkFicha = EsUno(rs[QStringLiteral("cProdFlagFicha")]);
    // chkFicha has to be read first: without the flag, a count left in cProdFichaCant is ignored
    // and the field shows "0".
    d.txtFichas = d.chkFicha ? NuloACadena(rs[QStringLiteral("cProdFichaCant")]) : QStringLiteral("0");
    d.chkCanje = EsUno(rs[QStringLiteral("cProdFlagCanje")]);
    // Replaces the price formatted above. The text "0" is not empty, so an exchange product loaded
    // this way passes the empty-price check of ValidarProducto.
    if (d.chkCanje)
        d.txtPUnitario = QStringLiteral("0");
    d.chkControl = EsUno(rs[QStringLiteral("cProdFlagControl")]);
    d.bActivo = NuloACadena(rs[QStringLiteral("cProdEstd")]) == QLatin1String("1");
    return d;
}

bool ValidarProducto(short iEditar, const DatosProducto& d, CampoProducto* foco)
{
    // Shows the message, sets the field when the caller asked for one, and returns false, so that
    // each check below can return its result directly.
    const auto fallo = [foco](const QString& texto, IconoMensaje icono, CampoProducto campo) {
        Aviso(texto, icono);
        if (foco)
            *foco = campo;
        return false;
    };
    // Clears what an earlier call left in the caller's variable, so after a success it does not
    // still point at a field.
    if (foco)
        *foco = CampoProducto::Ninguno;
    if (d.chkCanje && !d.chkFicha)
        return fallo(kMsgFichasEquivalentes, IconoMensaje::Ninguno, CampoProducto::Ninguno);
    // Without the token flag, txtFichas is not looked at, whatever it holds.
    if (d.chkFicha && !LeerFichas(d.txtFichas))
        return fallo(kMsgNumeroFichas, IconoMensaje::Ninguno, CampoProducto::Fichas);
    if (d.txtDescripcion.trimmed().isEmpty())
        return fallo(kMsgNombreProducto, IconoMensaje::Informacion, CampoProducto::Descripcion);
    if (d.txtCorta.trimmed().isEmpty())
        return fallo(kMsgDescripcionCorta, IconoMensaje::Informacion, CampoProducto::Corta);
    if (d.txtPUnitario.trimmed().isEmpty())
        return fallo(kMsgPrecioUnitario, IconoMensaje::Informacion, CampoProducto::PUnitario);
    // The amount is not judged on a delete, which does not write it, nor for an exchange product,
    // whose price is written as 0.
    if ((iEditar == kModoNuevo || iEditar == kModoEditar) && !d.chkCanje && !LeerPrecio(d.txtPUnitario))
        return fallo(kMsgPrecioNoValido, IconoMensaje::Informacion, CampoProducto::PUnitario);
    return true;
}

bool GrabarProducto(short iEditar, const DatosProducto& d)
{
    const std::optional<qint64> codigo = LeerCodigo(d.txtCodigo);
    if (!codigo) {
        Aviso(kMsgCodigoProductoNoValido, IconoMensaje::Informacion);
        return false;
    }
    const QString& almacen = Estado().psAlmacen;
    // The delete needs only the code and the warehouse, so it comes before the price and the count
    // are read; an unreadable price does not stop it.
    if (iEditar == kModoBorrar)
        return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlBorrar, {*codigo, almacen}, true);
    // Any other mode is refused without a message and before anything is written.
    if (iEditar != kModoNuevo && iEditar != kModoEditar)
        return false;

    // Nothing is written until every number has been read.
    const std::optional<double> precio = d.chkCanje ? std::optional<double>(0) : LeerPrecio(d.txtPUnitario);
    if (!precio) {
        Aviso(kMsgPrecioNoValido, IconoMensaje::Informacion);
        return false;
    }
    // Stays 0 without the token flag, so a count left in the field is not stored.
    qint64 fichas = 0;
    if (d.chkFicha) {
        const std::optional<qint64> cantidad = LeerFichas(d.txtFichas);
        if (!cantidad) {
            Aviso(kMsgNumeroFichas, IconoMensaje::Ninguno);
            return false;
        }
        fichas = *cantidad;
    }
    const int estado = d.bActivo ? 1 : 0;
    const int ficha = d.chkFicha ? 1 : 0;
    const int canje = d.chkCanje ? 1 : 0;
    const int control = d.chkControl ? 1 : 0;
    const QString descripcion = d.txtDescripcion.trimmed();
    const QString corta = d.txtCorta.trimmed();

    // The code only selects the row here and is not among the columns set, so an edit cannot
    // renumber a product or move it to another warehouse.
    if (iEditar == kModoEditar)
        return DBAdmin().EjecutarSentencia(
            CnnLocal(), kSqlActualizar,
            {descripcion, corta, *precio, estado, ficha, fichas, canje, control, *codigo, almacen}, true);

    // The count and the insert share one transaction, so that the answer about the code still
    // belongs to the insert that relies on it.
    TransaccionLocal transaccion;
    if (!transaccion.Iniciar())
        return false;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlContar, {*codigo, almacen}, rs))
        return false;
    // COUNT(*) has no alias in the statement, so its value is taken by position.
    if (rs.Campo(0).toLongLong() > 0) {
        Aviso(kMsgProductoExiste + QString::number(*codigo) + QStringLiteral("."), IconoMensaje::Informacion);
        return false;
    }
    if (!DBAdmin().EjecutarSentencia(
            CnnLocal(), kSqlInsertar,
            {almacen, *codigo, descripcion, corta, *precio, estado, ficha, fichas, canje, control}, true))
        return false;
    return transaccion.Confirmar();
}

// Writes the state alone and leaves the other columns as stored. A code that is no whole number
// gives false without a message.
bool GrabarEstadoProducto(const QString& codigo, bool activo)
{
    const std::optional<qint64> cProdCode = LeerCodigo(codigo);
    if (!cProdCode)
        return false;
    return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlEstado, {activo ? 1 : 0, *cProdCode, Estado().psAlmacen},
                                       true);
}

// "1500" becomes "1,500.00", which LeerPrecio accepts again because it allows group separators. An
// unreadable text is handed back as typed, so the user can correct it and ValidarProducto can
// still refuse it.
QString FormatoCampoPrecio(const QString& txtPUnitario)
{
    if (txtPUnitario.trimmed().isEmpty())
        return txtPUnitario.trimmed();
    const std::optional<double> precio = LeerPrecio(txtPUnitario);
    return precio ? formato::Formato(*precio, kFormatoPrecioCampo) : txtPUnitario;
}

} // namespace teskpos
