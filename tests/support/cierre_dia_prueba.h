#pragma once
// A desk's day ended and the next one begun as the main window runs them, for
// the tests that follow a desk over several days: "Reporte Z" with its balancing
// window closed by its button, and the cash opening.
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "mainwin/apertura_caja.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/frmCuadre.h"
#include "mainwin/frmPrincipal.h"
#include "reports/cash/registro.h"
#include "support/dialogos_prueba.h"
#include "support/principal_prueba.h"
#include "support/ventanas_prueba.h"
#include "sync/resumen_z1.h"
#include "sync/sincronizacion.h"

namespace prueba {

// What the program registers when it starts for its days: the cash reports, the Z1
// summary, the main window's entries and the synchronisation.
inline void RegistrarServiciosDelDia()
{
    teskpos::RegistrarReportesCaja();
    teskpos::RegistrarResumenZ1();
    teskpos::RegistrarVentanaPrincipal();
    teskpos::RegistrarSincronizacion();
}

// "Reporte Z" with the balancing window closed by its button: the step the closing
// ends at (kCierreTerminado when it went to its end, synchronisation included).
inline int IntentarCierre()
{
    PrincipalPrueba principal;
    RespuestaModal<teskpos::frmCuadre> cuadre([](teskpos::frmCuadre& d) {
        QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("Command1")), Qt::LeftButton);
    });
    Dialogos().Limpiar();
    return teskpos::EjecutarCierre(principal);
}

// "Reporte Z": the day's closing to its end, with its synchronisation.
inline void CerrarDia()
{
    ASSERT_EQ(IntentarCierre(), teskpos::kCierreTerminado) << Dialogos().Textos().join(u'|').toStdString();
}

// The next day's cash opening, with `soles` in the drawer.
inline void AbrirDia(double soles)
{
    PrincipalPrueba principal;
    ASSERT_TRUE(teskpos::AperturarCaja(soles, 0, principal).bAperturada) << Dialogos().Textos().join(u'|').toStdString();
}

} // namespace prueba
