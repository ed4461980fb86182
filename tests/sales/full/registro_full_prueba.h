#pragma once
// The desk of the full-screen recording tests: a program folder with its header
// lines and products, both printers writing raw jobs into folders of the test
// ("spool1", "spool2"), the servers unreachable and the ticket's clock fixed.
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "core/estado.h"
#include "core/frmAutorizarOperacion.h"
#include "core/puntos.h"
#include "sales/full/registro_full.h"
#include "sales/full/ticket_full.h"
#include "sales/full/voucher.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"
#include "support/ventanas_prueba.h"
#include "sales/full/venta_full_prueba.h"

namespace prueba {

inline const QString kSinLogistica = QStringLiteral("No se pudo conectar a la BD de Logistica en SQL SERVER. ");

// The moment the tickets of these tests are printed.
inline QDateTime MomentoTicketPrueba()
{
    return QDateTime(QDate(2026, 12, 10), QTime(14, 5, 33));
}

class RegistroFullPrueba : public ::testing::Test {
protected:
    CarpetaPrograma carpeta;
    SalidaImpresion salida;

    void SetUp() override
    {
        salida.pdf.lista = {{QStringLiteral("Caja"), QStringLiteral("USB001")},
                            {QStringLiteral("Alterna"), QStringLiteral("USB002")}};
        CajaDeVenta(QStringLiteral("02"));
        teskpos::EstadoPrograma& e = teskpos::Estado();
        e.psSerieImpresora1 = QStringLiteral("FFCF123456");
        e.psSerieImpresora2 = QStringLiteral("FFCF654321");
        e.pnFlagCortaPapel = 1;
        e.pnFlagCortaPapelALT = 1;
        e.psCnnLogistica = CadenaServidorCaido();
        e.psCnnCliente = CadenaServidorCaido();
        QDir(salida.Ruta({})).mkpath(QStringLiteral("spool1"));
        QDir(salida.Ruta({})).mkpath(QStringLiteral("spool2"));
        salida.Impresora2(QStringLiteral("spool2/"));
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='N', PRINTER='EPSON', PuertoPrinter='")
                         + salida.Ruta(QStringLiteral("spool1/")) + QStringLiteral("'"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Cabecera_Impresion VALUES (1, 'PARQUE DE DIVERSIONES'), "
                                        "(2, '   '), (3, 'RUC 20123456789')"));
        carpeta.Ejecutar(QStringLiteral("INSERT INTO tipo_tarjeta (cod_tar, descrip) VALUES ('001', 'VISA'), "
                                        "('003', 'MASTERCARD')"));
        ProductosFull(carpeta);
        teskpos::EstablecerRelojTicketFull([] { return MomentoTicketPrueba(); },
                                           QLocale(QLocale::Spanish, QLocale::Peru));
    }
    void TearDown() override { teskpos::EstablecerRelojTicketFull(nullptr); }

    // The raw jobs of printer 1 and printer 2.
    QStringList Trabajos1() const { return salida.Trabajos(QStringLiteral("spool1")); }
    QStringList Trabajos2() const { return salida.Trabajos(QStringLiteral("spool2")); }
    // A job's text (without the printer's start and end bytes).
    QString TextoTrabajo(const QString& ruta) const
    {
        QByteArray b = salida.Leer(ruta);
        if (b.startsWith(kInicioTrabajo))
            b.remove(0, kInicioTrabajo.size());
        if (b.endsWith(kFinTrabajo))
            b.chop(kFinTrabajo.size());
        if (b.endsWith("\r\n"))
            b.chop(2);
        return QString::fromLatin1(b);
    }

    QString Valor(const QString& sql) const { return carpeta.Valor(sql); }

    // Every row of a query, each as column -> value (Null kept as a null QVariant).
    std::vector<QVariantMap> Filas(const QString& sql) const
    {
        std::vector<QVariantMap> filas;
        QSqlQuery q(teskpos::CnnLocal().Bd());
        EXPECT_TRUE(q.exec(sql)) << q.lastError().text().toStdString() << " " << sql.toStdString();
        while (q.next()) {
            QVariantMap fila;
            for (int i = 0; i < q.record().count(); ++i)
                fila.insert(q.record().fieldName(i).toLower(), q.value(i));
            filas.push_back(fila);
        }
        return filas;
    }
    std::vector<QVariantMap> FilasOperacion(qint64 codigo) const
    {
        return Filas(QStringLiteral("SELECT * FROM Operacion WHERE cOperCode = %1 ORDER BY cOperID").arg(codigo));
    }

    // The messages other than the servers' connection messages (every recording
    // tries both while they cannot be reached).
    QStringList Mensajes() const
    {
        QStringList m;
        for (const QString& texto : Dialogos().Mensajes())
            if (!texto.startsWith(kSinLogistica) && texto != teskpos::kMensajeSinBDCliente)
                m << texto;
        return m;
    }

    // The supervisor "admin" authorises the next request.
    static std::unique_ptr<RespuestaModal<teskpos::frmAutorizarOperacion>> Supervisor(bool bAcepta = true)
    {
        return std::make_unique<RespuestaModal<teskpos::frmAutorizarOperacion>>(
            [bAcepta](teskpos::frmAutorizarOperacion& d) {
                if (!bAcepta) {
                    QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
                    return;
                }
                d.findChild<QLineEdit*>(QStringLiteral("txtUsuario"))->setText(QStringLiteral("admin"));
                d.findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("admin"));
                QTest::mouseClick(d.findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
            });
    }

    // The card split the card-voucher dialog hands over: the cards by type index
    // (0 VISA, 1 MASTERCARD) with their amounts, the rest in cash.
    static void PagoConTarjetas(teskpos::VentaFull& v, const std::vector<std::pair<int, QString>>& tarjetas)
    {
        teskpos::SplitVoucher s;
        teskpos::CargarMontosVoucher(s, v);
        s.tarjetas = *teskpos::LeerTiposTarjeta();
        for (const auto& [indice, monto] : tarjetas) {
            ASSERT_TRUE(teskpos::AgregarTarjeta(s, indice));
            ASSERT_TRUE(teskpos::EditarPagoTarjeta(s, static_cast<int>(s.pagos.size()) - 1, monto));
        }
        ASSERT_TRUE(teskpos::AceptarVoucher(s));
        teskpos::EntregarVoucher(s, v);
    }

    // The parallel operations a LIQPAD settles: the PADE 101 (100.00) with its
    // notes 103 (two lines) and 104 (one line), the PADV 102 (20.00).
    void PagosYNotas() const
    {
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalela (cOperCode, cOperTipo, cEstado, cOperCodeRela, nMoneda, nMontoSoles,"
            " nMontoDolares, nTarjNumb, cDocSerie, cDocCodigo, cDocTipo, sGlosa, dOperFech, cOperFlagAbierto) VALUES"
            " (101, 22, '1', 0, 1, 100, 33.33, '00000001', 'PA1', 5, '12', 'FIESTA', '2026-12-05 10:00:00', 1),"
            " (102, 23, '1', 0, 1, 20, 6.67, '00000001', 'PV1', 2, '13', 'FIESTA', '2026-12-05 10:05:00', 1),"
            " (103, 21, '1', 101, 0, 49, 16.33, '00000001', 'NC1', 1, '11', 'NOTA A', '2026-12-06 11:00:00', 1),"
            " (104, 21, '1', 101, 0, 80.5, 26.83, '00000001', 'NC1', 2, '11', 'NOTA B', '2026-12-07 12:00:00', 1)"));
        carpeta.Ejecutar(QStringLiteral(
            "INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, nProdPrecUnit, nDscto,"
            " nServicio) VALUES (103, '01', 7, 2, 20, 0, 0), (103, '01', 13, 3, 3, 0, 0),"
            " (104, '01', 9, 1, 50.5, 0, 10), (104, '01', 7, 2, 20, -25, 0)"));
    }
};

} // namespace prueba
