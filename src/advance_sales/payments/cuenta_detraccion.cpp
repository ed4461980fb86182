#include "advance_sales/payments/cuenta_detraccion.h"

#include "core/clsDBAdmin.h"
#include "core/estado.h"
#include "core/servidores.h"
#include "core/sqltexto.h"

namespace teskpos {

// Until the invoicing's detraction lookups are part of the program, the account is
// read here with the same statement; this body then becomes a call to theirs.
std::optional<QString> CuentaDetraccionPagos()
{
    clsConexion* cnn = ConexionServidor(Servidor::Logistica, true);
    if (!cnn)
        return std::nullopt;
    clsRecordset rs;
    if (!DBAdmin().EjecutarConsulta(*cnn, QStringLiteral("select vtexto1 from parametro where cCodParam='CTABN'"), rs))
        return std::nullopt;
    return rs.Vacio() ? QString() : NuloACadena(rs[QStringLiteral("vtexto1")]);
}

} // namespace teskpos
