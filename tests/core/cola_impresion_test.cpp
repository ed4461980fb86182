// The print queue: raw jobs carried out by its worker in the order they were
// queued, the caller back at once, the outcomes reported on the window's thread.
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>
#include <optional>

#include "core/cola_impresion.h"
#include "core/destino_impresion.h"
#include "core/estado.h"
#include "core/impresion.h"
#include "core/utilidades.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"

using namespace teskpos;

namespace {

using prueba::LeerArchivo;

class ColaImpresion : public ::testing::Test {
protected:
    prueba::CarpetaPrograma carpeta;
    prueba::SalidaImpresion salida;

    void SetUp() override { EstablecerImpresionDiferida(true); }
    void TearDown() override
    {
        EsperarImpresiones();
        EstablecerImpresionDiferida(false);
        EstablecerProgramaCola({});
    }
    // Printer 1's raw jobs go to a queue whose program notes each job's file name
    // (and waits `pausa` seconds first).
    QString ColaQueAnota(const QString& pausa = QStringLiteral("0"))
    {
        const QString registro = salida.Ruta(QStringLiteral("enviados.txt"));
        const QString script = salida.Ruta(QStringLiteral("lp"));
        QFile f(script);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral("#!/bin/sh\nsleep %1\nbasename \"$5\" >> '%2'\n").arg(pausa, registro).toLocal8Bit());
        f.close();
        QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        EstablecerProgramaCola(script);
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET PuertoPrinter='cups:caja'"));
        return registro;
    }
};

TEST_F(ColaImpresion, LosTrabajosSalenEnOrdenYCadaCualDiceComoTermino)
{
    const QString registro = ColaQueAnota();
    QStringList terminados;
    AbrirGavetaEnCola(QStringLiteral("EPSON"), 1);
    ImprimirTextoEnCola(QStringLiteral("primero"), 1, QStringLiteral("7"),
                        [&](bool ok) { terminados << (QStringLiteral("7:") + (ok ? QStringLiteral("si") : QStringLiteral("no"))); });
    ImprimirTextoEnCola(QStringLiteral("segundo"), 1, QStringLiteral("8"),
                        [&](bool ok) { terminados << (QStringLiteral("8:") + (ok ? QStringLiteral("si") : QStringLiteral("no"))); });
    ASSERT_TRUE(EsperarImpresiones());

    EXPECT_EQ(QString::fromLatin1(LeerArchivo(registro)), QStringLiteral("textfile.prn\n7.prn\n8.prn\n"));
    EXPECT_EQ(terminados, (QStringList{QStringLiteral("7:si"), QStringLiteral("8:si")}));
    // The job files are whole, and each ticket left its trace line.
    EXPECT_EQ(LeerArchivo(carpeta.Temp(QStringLiteral("8.prn"))),
              prueba::kInicioTrabajo + QByteArray("segundo\r\n") + prueba::kFinTrabajo);
    const QString log = QString::fromLatin1(LeerArchivo(RutaLog(QDate::currentDate())));
    EXPECT_EQ(log.count(QStringLiteral("NameArchivo:")), 2);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// The jobs' folder taken away while the program runs (a cleanup of temporary
// files): the worker makes it again and every job is written whole and sent.
TEST_F(ColaImpresion, SinLaCarpetaDeTrabajosElTrabajoLaVuelveAHacer)
{
    const QString registro = ColaQueAnota();
    ASSERT_TRUE(QDir(RutaCarpetaTrabajos()).removeRecursively());
    ASSERT_FALSE(QDir(RutaCarpetaTrabajos()).exists());
    std::optional<bool> resultado;
    AbrirGavetaEnCola(QStringLiteral("EPSON"), 1);
    ImprimirTextoEnCola(QStringLiteral("tercero"), 1, QStringLiteral("13"), [&](bool ok) { resultado = ok; });
    ASSERT_TRUE(EsperarImpresiones());

    ASSERT_TRUE(resultado.has_value());
    EXPECT_TRUE(*resultado);
    EXPECT_EQ(QString::fromLatin1(LeerArchivo(registro)), QStringLiteral("textfile.prn\n13.prn\n"));
    EXPECT_EQ(LeerArchivo(carpeta.Temp(QStringLiteral("13.prn"))),
              prueba::kInicioTrabajo + QByteArray("tercero\r\n") + prueba::kFinTrabajo);
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
}

// A job is made ready on the window's thread without touching the disk; the one
// that carries it out makes the folder.
TEST_F(ColaImpresion, PrepararUnTrabajoNoTocaElDisco)
{
    const QString registro = ColaQueAnota();
    ASSERT_TRUE(QDir(RutaCarpetaTrabajos()).removeRecursively());
    const TrabajoCrudo t = PrepararTrabajo(QStringLiteral("cuarto"), 1, QStringLiteral("14"));
    EXPECT_FALSE(QDir(RutaCarpetaTrabajos()).exists());
    QString error;
    ASSERT_TRUE(RealizarTrabajo(t, &error)) << error.toStdString();
    EXPECT_EQ(QString::fromLatin1(LeerArchivo(registro)), QStringLiteral("14.prn\n"));
    EXPECT_EQ(LeerArchivo(carpeta.Temp(QStringLiteral("14.prn"))),
              prueba::kInicioTrabajo + QByteArray("cuarto\r\n") + prueba::kFinTrabajo);
}

TEST_F(ColaImpresion, QuienEncolaNoEsperaALaImpresora)
{
    const QString registro = ColaQueAnota(QStringLiteral("0.5"));
    bool terminado = false;
    QElapsedTimer reloj;
    reloj.start();
    ImprimirTextoEnCola(QStringLiteral("lento"), 1, QStringLiteral("9"), [&](bool) { terminado = true; });
    EXPECT_LT(reloj.elapsed(), 300);
    EXPECT_FALSE(terminado);
    ASSERT_TRUE(EsperarImpresiones());
    EXPECT_TRUE(terminado);
    EXPECT_EQ(QString::fromLatin1(LeerArchivo(registro)), QStringLiteral("9.prn\n"));
}

// A job printed at once (a report) reaches the printer after what the queue
// holds, never in the middle of a ticket still being made ready by the worker.
TEST_F(ColaImpresion, UnTrabajoDirectoSaleDespuesDeLoEncolado)
{
    const QString registro = ColaQueAnota();
    ImprimirEnCola(
        [] {
            QThread::msleep(400);
            return QStringLiteral("ticket");
        },
        1, QStringLiteral("11"), nullptr);
    ASSERT_TRUE(ImprimirTexto(QStringLiteral("reporte"), 1, QStringLiteral("12")));
    ASSERT_TRUE(EsperarImpresiones());
    EXPECT_EQ(QString::fromLatin1(LeerArchivo(registro)), QStringLiteral("11.prn\n12.prn\n"));
}

TEST_F(ColaImpresion, UnFalloSeDiceEnElHiloDeLaVentana)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET PuertoPrinter='NOESUNPUERTO'"));
    std::optional<bool> resultado;
    ImprimirTextoEnCola(QStringLiteral("x"), 1, QStringLiteral("10"), [&](bool ok) {
        // The failure has been shown before the caller hears of it.
        EXPECT_EQ(prueba::Dialogos().Mensajes().size(), 1);
        resultado = ok;
    });
    ASSERT_TRUE(EsperarImpresiones());
    ASSERT_TRUE(resultado.has_value());
    EXPECT_FALSE(*resultado);
    EXPECT_EQ(prueba::Dialogos().Mensajes(), QStringList{QStringLiteral("Puerto de impresora no reconocido: NOESUNPUERTO")});
    EXPECT_TRUE(QString::fromLatin1(LeerArchivo(RutaLog(QDate::currentDate())))
                    .contains(QStringLiteral("Error de impresion: Puerto de impresora no reconocido: NOESUNPUERTO")));
}

TEST_F(ColaImpresion, UnaGavetaQueFallaSoloSeRegistra)
{
    carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET PuertoPrinter='NOESUNPUERTO'"));
    AbrirGavetaEnCola(QStringLiteral("EPSON"), 1);
    AbrirGavetaEnCola(QStringLiteral("DESCONOCIDA"), 1); // nothing queued
    ASSERT_TRUE(EsperarImpresiones());
    EXPECT_TRUE(prueba::Dialogos().Registro().empty());
    EXPECT_EQ(QString::fromLatin1(LeerArchivo(RutaLog(QDate::currentDate()))).count(QStringLiteral("Error al abrir la gaveta")),
              1);
}

} // namespace
