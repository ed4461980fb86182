// The tickets owed at a start when the printed-ticket journal cannot be read:
// which of them printed is not known, so none is announced on a guess and no row
// goes; the next start that reads the journal again announces only the ticket
// that did not print.
#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "core/tickets_pendientes.h"
#include "core/transaccion_local.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"

using namespace teskpos;

namespace {

TEST(TicketsPendientesDiario, UnDiarioQueNoSePuedeLeerNoAnunciaNiBorraNada)
{
    prueba::CarpetaPrograma carpeta;
    const QString fecha = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 11:05:00"));
    const TicketPendiente impreso{kOrigenVenta, 41, QStringLiteral("03"), QStringLiteral("B01"), 310, fecha};
    const TicketPendiente perdido{kOrigenVenta, 42, QStringLiteral("03"), QStringLiteral("B01"), 311, fecha};
    {
        TransaccionLocal tx;
        ASSERT_TRUE(tx.Iniciar());
        ASSERT_TRUE(MarcarTicketPendiente(impreso));
        ASSERT_TRUE(MarcarTicketPendiente(perdido));
        ASSERT_TRUE(tx.Confirmar());
    }
    // The first printed and was noted; the program stopped before the second did.
    TicketAtendido(kOrigenVenta, 41);
    const QString diario = carpeta.Archivo(QStringLiteral("TicketsAtendidos.log"));
    ASSERT_TRUE(QFile::exists(diario));

    // Something the desk cannot read where the journal should be.
    ASSERT_TRUE(QFile::rename(diario, diario + QStringLiteral(".guardado")));
    ASSERT_TRUE(QDir().mkpath(diario));
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{kMensajeDiarioIlegible});
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("2"));

    // Readable again: only the ticket that did not print is announced.
    ASSERT_TRUE(QDir(diario).removeRecursively());
    ASSERT_TRUE(QFile::rename(diario + QStringLiteral(".guardado"), diario));
    prueba::Dialogos().Limpiar();
    EXPECT_EQ(AnunciarTicketsPendientes(), QStringList{AvisoTicketPendiente(perdido)});
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
}

// A ticket owed from an earlier run that printed while its row could not be read
// (to name it in the journal) is still noted, and the next start does not offer it.
TEST(TicketsPendientesDiario, UnTicketImpresoSinPoderLeerSuFilaQuedaAnotado)
{
    prueba::CarpetaPrograma carpeta;
    // The row an earlier run left: a payment's ticket, held back until its work was done.
    carpeta.Ejecutar(QStringLiteral("INSERT INTO TicketPendiente (cOrigen, cOperCode, cDocTipo, cDocSerie, cDocCodigo,"
                                    " dOperFech, cTrabajo, cClaveTrabajo) VALUES ('P', 7, '12', 'PA1', 3, '%1',"
                                    " 'pago-cuenta', '05-7')")
                         .arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd 16:40:00"))));
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE TicketPendiente RENAME TO guardada"));
    TicketAtendido(kOrigenParalela, 7);
    carpeta.Ejecutar(QStringLiteral("ALTER TABLE guardada RENAME TO TicketPendiente"));

    prueba::Dialogos().Limpiar();
    EXPECT_TRUE(AnunciarTicketsPendientes().isEmpty());
    EXPECT_EQ(carpeta.Valor(QStringLiteral("SELECT count(*) FROM TicketPendiente")), QStringLiteral("0"));
    EXPECT_TRUE(prueba::Dialogos().Registro().empty()) << prueba::Dialogos().Textos().join(u'|').toStdString();
}

} // namespace
