/*
 * Lists, numbers, checks, saves and searches the card types in the local table tipo_tarjeta. Two
 * codes count as the same when ClaveCodigo reduces them to one key, and both the check of the save
 * button and the insert rely on that comparison. The usual path is SiguienteCodigoTarjeta for a
 * proposal, ValidarTipoTarjeta for the messages and the field to return to, then GrabarTipoTarjeta
 * for the write. The search works on rows already loaded and does not query the table.
 */
#include "maintenance/tipos_tarjeta.h"

#include <algorithm>

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

const QString kSqlLista = QStringLiteral("SELECT cod_tar, descrip FROM tipo_tarjeta ORDER BY cod_tar");
const QString kSqlMaximo = QStringLiteral("select max(cod_tar) as cod from tipo_tarjeta");
const QString kSqlCodigos = QStringLiteral("SELECT cod_tar FROM tipo_tarjeta");
const QString kSqlInsertar = QStringLiteral("INSERT INTO tipo_tarjeta (cod_tar, Descrip) VALUES (?, ?)");
const QString kSqlActualizar = QStringLiteral("UPDATE tipo_tarjeta SET Descrip = ? WHERE cod_tar = ?");

const QString kTituloAtencion = QStringLiteral("Atención");

// A code as it is compared: trimmed, letters in one case, a code of digits by its
// value ("1", "01" and "001" are one code).
QString ClaveCodigo(const QString& codigo)
{
    QString t = codigo.trimmed().toUpper();
    // The test for an empty text is needed because all_of is true for an empty range.
    const bool digitos = !t.isEmpty() && std::all_of(t.cbegin(), t.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    if (!digitos)
        return t;
    // One digit is left standing, so "000" becomes "0" and not an empty key; "010" becomes "10".
    while (t.size() > 1 && t.front() == u'0')
        t.remove(0, 1);
    return t;
}

// Whether the table holds `codigo` under any of its forms; std::nullopt when the
// query failed (its message shown).
std::optional<bool> CodigoRegistrado(const QString& codigo)
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlCodigos, rs))
        return std::nullopt;
    // The comparison is made here row by row, because the stored codes have to be reduced to their
    // keys as well.
    const QString clave = ClaveCodigo(codigo);
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        if (ClaveCodigo(NuloACadena(rs[QStringLiteral("cod_tar")])) == clave)
            return true;
    return false;
}

// Shared by the check and the write, so a repeated code gets the same message from both.
void AvisoRegistrado()
{
    Dialogos().Mensaje(kMsgRegistradoAnteriormente, IconoMensaje::Critico, QStringLiteral("Si Found"));
}

} // namespace

std::optional<std::vector<FilaTipoTarjeta>> ListarTiposTarjeta()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLista, rs))
        return std::nullopt;
    // An empty table gives an empty list, which is not the same as the std::nullopt of a failed
    // query.
    std::vector<FilaTipoTarjeta> filas;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        filas.push_back({NuloACadena(rs[QStringLiteral("cod_tar")]), NuloACadena(rs[QStringLiteral("descrip")])});
    return filas;
}

QString SiguienteCodigoTarjeta()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlMaximo, rs) || rs.Vacio())
        return {};
    // On an empty table max() still returns one row, holding NULL; it is read as 0 and gives 1.
    const double siguiente = formato::Val(NuloACadena(rs[QStringLiteral("cod")])) + 1;
    // The zeros in front pad short numbers and the cut keeps the width: 8 makes "0008", so "008";
    // 1000 makes "0001000", so "000".
    return formato::Derecha(QStringLiteral("000") + formato::NumeroATexto(siguiente), 3);
}

bool ValidarTipoTarjeta(const QString& modo, const QString& codigo, const QString& descripcion, CampoTarjeta* foco)
{
    // Reset first, so the caller does not act on an old value; it also stays Ninguno when the
    // query fails, since no field is to blame. The pointer may be null.
    if (foco)
        *foco = CampoTarjeta::Ninguno;
    // Only a new code is examined; when a card type is modified, its code is expected to be in the
    // table.
    if (modo == kModoTablaAdicionar) {
        if (codigo.trimmed().isEmpty()) {
            Dialogos().Mensaje(kMsgIngresarCodigoTabla, IconoMensaje::Informacion, kTituloAtencion);
            if (foco)
                *foco = CampoTarjeta::Codigo;
            return false;
        }
        const std::optional<bool> registrado = CodigoRegistrado(codigo);
        if (!registrado)
            return false;
        if (*registrado) {
            AvisoRegistrado();
            if (foco)
                *foco = CampoTarjeta::Codigo;
            return false;
        }
    }
    if (descripcion.isEmpty()) {
        Dialogos().Mensaje(kMsgIngresarDescripcionTabla, IconoMensaje::Informacion, kTituloAtencion);
        if (foco)
            *foco = CampoTarjeta::Descripcion;
        return false;
    }
    return true;
}

bool GrabarTipoTarjeta(const QString& modo, const QString& codigo, const QString& descripcion)
{
    if (modo == kModoTablaAdicionar) {
        // Checked again at the moment of writing, so the insert does not depend on
        // ValidarTipoTarjeta having been called.
        const std::optional<bool> registrado = CodigoRegistrado(codigo);
        if (!registrado)
            return false;
        if (*registrado) {
            AvisoRegistrado();
            return false;
        }
        return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlInsertar, {codigo, descripcion}, true);
    }
    // The row is found by the code exactly as passed, without the reduction used for new codes, so
    // pass the code as it was listed.
    if (modo == kModoTablaModificar)
        return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlActualizar, {descripcion, codigo}, true);
    // Any other mode, the consulting one included, writes nothing.
    return false;
}

int BuscarTipoTarjeta(const std::vector<FilaTipoTarjeta>& filas, const QString& texto)
{
    // Each text starts with the empty one, so without this test an empty search would always pick
    // the first row.
    if (texto.isEmpty())
        return -1;
    for (size_t i = 0; i < filas.size(); ++i)
        if (filas[i].descrip.startsWith(texto, Qt::CaseInsensitive))
            return static_cast<int>(i);
    return -1;
}

} // namespace teskpos
