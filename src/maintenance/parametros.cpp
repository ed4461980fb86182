/*
 * Checks and stores three settings of the desk: the seed of the operation codes, its warehouse and
 * its service percentage. The public writers trim the text they are given, stop at the first check
 * that fails with a message and false, and only then write. The seed ends up as a row of the local
 * Operacion table, while the other two go through Grabar into the configuration and then into
 * Estado(), so the value in memory changes only after the stored one. ListarAlmacenes reads the
 * back office's warehouses, and GrabarAlmacen takes a warehouse code.
 */
#include "maintenance/parametros.h"

#include "core/clsDBAdmin.h"
#include "core/configuracion.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/formato.h"
#include "core/servidores.h"
#include "core/sqltexto.h"
#include "maintenance/mantenimiento.h"
#include "maintenance/servicios_mantenimiento.h"

namespace teskpos {

namespace {

const QString kSqlMaximo = QStringLiteral(" SELECT max(cOperCode) as Maximo FROM Operacion ");
const QString kSqlExiste = QStringLiteral(" SELECT cOperCode FROM Operacion WHERE cOperCode = ?");
const QString kSqlMarcador = QStringLiteral(" INSERT INTO Operacion(cOperCode) VALUES (?)");
const QString kSqlAlmacenes = QStringLiteral(" SELECT cCodAlmac, vDscAlmac FROM Almacen ORDER BY vDscAlmac ");

void Aviso(const QString& texto)
{
    Dialogos().Mensaje(texto, IconoMensaje::Ninguno);
}

// A whole number typed with digits and blanks.
std::optional<double> LeerEnteroConSigno(const QString& texto, double maximo)
{
    formato::ReglaNumero regla;
    regla.bDecimales = false;
    regla.bMiles = false;
    regla.bNegativo = true; // a "-" is read, so that it is refused as "0 or less"
    regla.nMaximo = maximo;
    return formato::LeerNumero(texto, regla);
}

bool Grabar(const QString& clave, const QString& valor)
{
    if (GrabarConfig(kSeccionParametros, clave, Estado().psRutaConfig, valor))
        return true;
    // The text is joined from three pieces around the key; for "PorcServ" it ends in "el parámetro
    // PorcServ en la configuración."
    MsgInfo(kMsgConfiguracionNoGuardada + clave + QStringLiteral(" en la configuración."));
    return false;
}

} // namespace

bool GrabarNumeracion(const QString& txtNumeracion)
{
    const QString texto = txtNumeracion.trimmed();
    if (texto.isEmpty()) {
        Aviso(kMsgNumeracionVacia);
        return false;
    }
    const std::optional<double> semilla = LeerEnteroConSigno(texto, kNumeracionMaxima);
    // This test comes before the one for a missing value: "-5" is read as -5 and gets the
    // zero-or-less message, while a text that gives no number falls through to the not-valid
    // message.
    if (semilla && *semilla <= 0) {
        Aviso(kMsgNumeracionCero);
        return false;
    }
    if (!semilla) {
        Aviso(kMsgNumeracionNoValida);
        return false;
    }
    // The cast loses nothing: the value is whole and at most 2147483647, which a double holds
    // exactly.
    const qint64 n = static_cast<qint64>(*semilla);

    TransaccionLocal transaccion;
    if (!transaccion.Iniciar())
        return false;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlMaximo, rs))
        return false;
    // MAX over an empty table still returns one row, holding a null. The leading "0" leaves Val a
    // number to read in that case, and does no harm otherwise: "1200" becomes "01200", still 1200.
    const double maximo = formato::Val(QStringLiteral("0") + NuloACadena(rs[QStringLiteral("Maximo")]));
    if (static_cast<double>(n) <= maximo) {
        Aviso(kMsgNumeracionMaximo);
        return false;
    }
    // As n is above the maximum, n - 1 can only be stored already when it is the maximum itself.
    // With 1200 as the largest code, seed 1201 finds 1200 and needs no row, while seed 1500
    // inserts 1499.
    if (!DBAdmin().EjecutarConsulta(CnnLocal(), kSqlExiste, {n - 1}, rs))
        return false;
    if (rs.Vacio() && !DBAdmin().EjecutarSentencia(CnnLocal(), kSqlMarcador, {n - 1}, true))
        return false;
    return transaccion.Confirmar();
}

// An empty vector means the back office answered with no warehouses; std::nullopt means it gave no
// answer.
std::optional<std::vector<Almacen>> ListarAlmacenes()
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, kSqlAlmacenes, rs))
        return std::nullopt;
    std::vector<Almacen> almacenes;
    for (rs.MoveFirst(); !rs.EOF_(); rs.MoveNext())
        almacenes.push_back({NuloACadena(rs[QStringLiteral("cCodAlmac")]), NuloACadena(rs[QStringLiteral("vDscAlmac")])});
    return almacenes;
}

bool GrabarAlmacen(const QString& cCodAlmac)
{
    const QString codigo = cCodAlmac.trimmed();
    if (codigo.isEmpty()) {
        Aviso(kMsgAlmacenVacio);
        return false;
    }
    if (!ServiciosMantenimiento().LeerProductos) {
        if (!Grabar(QStringLiteral("Almacen"), codigo))
            return false;
        Estado().psAlmacen = codigo;
        MsgInfo(kMsgSincronizacionNoDisponible);
        return true;
    }
    // The warehouse's products first, from the whole list, in one transaction;
    // the desk moves only once they are there.
    const std::optional<ServiciosMant::EscribirProductos> productos = ServiciosMantenimiento().LeerProductos(codigo, false);
    if (!productos) {
        MsgInfo(kMsgAlmacenSinProductos);
        return false;
    }
    TransaccionLocal transaccion;
    // The chain stops at the first step that fails, so the commit is tried only after the products
    // were written. A failure at this point leaves both the configuration and psAlmacen on the old
    // warehouse.
    if (!transaccion.Iniciar() || !(*productos)() || !transaccion.Confirmar()) {
        MsgInfo(kMsgAlmacenSinProductos);
        return false;
    }
    if (!Grabar(QStringLiteral("Almacen"), codigo))
        return false;
    Estado().psAlmacen = codigo;
    return true;
}

bool GrabarServicio(const QString& txtServicio)
{
    const QString texto = txtServicio.trimmed();
    if (texto.isEmpty()) {
        Aviso(kMsgServicioVacio);
        return false;
    }
    const std::optional<double> servicio = LeerEnteroConSigno(texto, kServicioMaximo);
    if (servicio && *servicio <= 0) {
        Aviso(kMsgServicioCero);
        return false;
    }
    if (!servicio) {
        Aviso(kMsgServicioNoValido);
        return false;
    }
    // The stored text is rebuilt from the number read, so blanks typed between digits do not reach
    // the configuration or psPorcServ.
    const QString valor = formato::NumeroATexto(*servicio);
    if (!Grabar(QStringLiteral("PorcServ"), valor))
        return false;
    Estado().psPorcServ = valor;
    return true;
}

} // namespace teskpos
