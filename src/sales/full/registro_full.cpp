#include "sales/full/registro_full.h"

#include <QString>

#include "core/programa.h"
#include "sales/full/venta_full.h"

namespace teskpos {

namespace {

RegistroFull& Registro()
{
    static RegistroFull registro;
    return registro;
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

} // namespace teskpos
