#include "maintenance/tipos_tarjeta.h"

#include "core/clsDBAdmin.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/sqltexto.h"

namespace teskpos {

namespace {

const QString kSqlLista = QStringLiteral("SELECT cod_tar, descrip FROM tipo_tarjeta ORDER BY cod_tar");
const QString kSqlMaximo = QStringLiteral("select max(cod_tar) as cod from tipo_tarjeta");
const QString kSqlExiste = QStringLiteral("select * from tipo_tarjeta Where cod_tar = ?");
const QString kSqlInsertar = QStringLiteral("INSERT INTO tipo_tarjeta (cod_tar, Descrip) VALUES (?, ?)");
const QString kSqlActualizar = QStringLiteral("UPDATE tipo_tarjeta SET Descrip = ? WHERE cod_tar = ?");

const QString kTituloAtencion = QStringLiteral("Atención");

} // namespace

std::optional<std::vector<FilaTipoTarjeta>> ListarTiposTarjeta()
{
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlLista, rs))
        return std::nullopt;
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
    const double siguiente = formato::Val(NuloACadena(rs[QStringLiteral("cod")])) + 1;
    return formato::Derecha(QStringLiteral("000") + formato::NumeroATexto(siguiente), 3);
}

bool ValidarTipoTarjeta(const QString& modo, const QString& codigo, const QString& descripcion, CampoTarjeta* foco)
{
    if (foco)
        *foco = CampoTarjeta::Ninguno;
    if (modo == kModoTablaAdicionar) {
        if (codigo.trimmed().isEmpty()) {
            Dialogos().Mensaje(kMsgIngresarCodigoTabla, IconoMensaje::Informacion, kTituloAtencion);
            if (foco)
                *foco = CampoTarjeta::Codigo;
            return false;
        }
        clsRecordset rs;
        if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlExiste, {codigo}, rs))
            return false;
        if (!rs.Vacio()) {
            Dialogos().Mensaje(kMsgRegistradoAnteriormente, IconoMensaje::Critico, QStringLiteral("Si Found"));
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
    if (modo == kModoTablaAdicionar)
        return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlInsertar, {codigo, descripcion}, true);
    if (modo == kModoTablaModificar)
        return DBAdmin().EjecutarSentencia(CnnLocal(), kSqlActualizar, {descripcion, codigo}, true);
    return false;
}

int BuscarTipoTarjeta(const std::vector<FilaTipoTarjeta>& filas, const QString& texto)
{
    if (texto.isEmpty())
        return -1;
    for (size_t i = 0; i < filas.size(); ++i)
        if (filas[i].descrip.startsWith(texto, Qt::CaseInsensitive))
            return static_cast<int>(i);
    return -1;
}

} // namespace teskpos
