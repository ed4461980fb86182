#pragma once
// A desk for the reprint and void tests: a program folder with the demo products,
// both printers as raw printers writing into folders of the test, the servers
// down unless a test says otherwise, and helpers that record sales (through the
// quick screen's own recording) and write parallel operations as the full screen
// will (rows only: that screen does not exist yet).
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/puntos.h"
#include "core/servidores.h"
#include "core/trabajos_pendientes.h"
#include "reprint_void/anulacion.h"
#include "sales/quick/registro_venta.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/impresora_prueba.h"
#include "support/servidor_prueba.h"
#include "support/venta_prueba.h"

namespace prueba {

class DeskAnulacion {
public:
    DeskAnulacion()
    {
        CajaDeVenta(QStringLiteral("02"));
        teskpos::EstadoPrograma& e = teskpos::Estado();
        e.psCnnLogistica = CadenaServidorCaido();
        e.psCnnCliente = CadenaServidorCaido();
        e.pbClienteFueraLinea = true;
        e.pnFlagCortaPapel = 1;
        e.pnFlagCortaPapelALT = 1;
        salida.Impresora1(QStringLiteral("impresora1/"));
        salida.Impresora2(QStringLiteral("impresora2/"));
        e.psSerieImpresora1 = QStringLiteral("FFCF123456");
        carpeta.Ejecutar(QStringLiteral("UPDATE Configuracion SET GAVETA='N'"));
        carpeta.Ejecutar(QStringLiteral("INSERT OR REPLACE INTO Usuario (sUserDesc, sUserPass, cPerfCode, cUserActi) "
                                        "VALUES ('supervisora', 'clave', 1, 1)"));
        // The works a void owes the servers, and the sending of the points the
        // sales queue, as the program registers them.
        teskpos::RegistrarTrabajosAnulacion();
        teskpos::RegistrarEnvioPuntos();
    }
    ~DeskAnulacion()
    {
        teskpos::OlvidarEjecutoresTrabajo();
        teskpos::DetenerServidores();
    }

    QString Valor(const QString& sql) const { return carpeta.Valor(sql); }
    void Ejecutar(const QString& sql) const { carpeta.Ejecutar(sql); }

    // The raw jobs printed on printer 1 or 2 so far, oldest first (their text).
    QStringList Trabajos(int impresora) const
    {
        QStringList textos;
        const QString carpetaJobs = impresora == 1 ? QStringLiteral("impresora1") : QStringLiteral("impresora2");
        for (const QString& nombre : salida.Trabajos(carpetaJobs))
            textos << QString::fromLatin1(salida.Leer(carpetaJobs + QLatin1Char('/') + nombre));
        return textos;
    }
    QStringList NombresTrabajos(int impresora) const
    {
        return salida.Trabajos(impresora == 1 ? QStringLiteral("impresora1") : QStringLiteral("impresora2"));
    }
    // The text of a raw job (without the printer's initialisation, feed and cut).
    static QString TextoDeTrabajo(const QString& trabajo)
    {
        const QByteArray bytes = trabajo.toLatin1();
        const QByteArray fin = QByteArray("\r\n") + kFinTrabajo;
        if (!bytes.startsWith(kInicioTrabajo) || !bytes.endsWith(fin))
            return QStringLiteral("<not a job>");
        return QString::fromLatin1(bytes.mid(kInicioTrabajo.size(), bytes.size() - kInicioTrabajo.size() - fin.size()));
    }

    // A quick sale recorded as the quick screen records it; its operation code.
    qint64 Vender(std::vector<teskpos::LineaVenta> lineas, const QString& ruc = {}, int tipo = teskpos::kVentaCash,
                  const QString& tarjeta = {}, const QString& sitio = {})
    {
        teskpos::VentaRapida v;
        teskpos::TomarDatosCaja(v);
        v.iTipoVenta = tipo;
        v.lineas = std::move(lineas);
        v.sRuc = ruc;
        v.sTarjeta = tarjeta;
        v.sLocal = sitio;
        const teskpos::ResultadoVentaRapida r = teskpos::RegistrarVentaRapida(v);
        EXPECT_TRUE(r.bGrabada);
        ultimoTicket = r.sTicket;
        return r.nOperCode;
    }

    // A parallel operation as the full screen records it: its row, its product
    // lines and, for the kinds that take money, its money row in Operacion.
    struct Paralela {
        qint64 codigo = 0;
        int tipo = 20;
        QString docTipo = QStringLiteral("10");
        QString serie = QStringLiteral("OC1");
        qint64 numero = 1;
        QString estado = QStringLiteral("1");
        qint64 rela = 0;
        int abierto = 1;
        QString tarjeta;
        int moneda = 1;
        double soles = 0;
        double dolares = 0;
        double efectivo = 0;
        double vuelto = 0;
    };
    void GrabarParalela(const Paralela& p) const
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalela (cOperCode, cOperTipo, dOperFech, nTarjNumb, nMoneda, "
                                        "nMontoSoles, nMontoDolares, nEfectivoSoles, nVueltoSoles, cEstado, cCajaCodi, "
                                        "cTurnoCodi, cUserDesc, cOperCodeRela, cDocTipo, cDocSerie, cDocCodigo, "
                                        "cOperFlagAbierto) VALUES (%1, %2, datetime('now', 'localtime'), '%3', %4, %5, %6, %7, %8, "
                                        "'%9', '05', '02', 'cajero01', %10, '%11', '%12', %13, %14)")
                             .arg(p.codigo)
                             .arg(p.tipo)
                             .arg(p.tarjeta)
                             .arg(p.moneda)
                             .arg(p.soles)
                             .arg(p.dolares)
                             .arg(p.efectivo)
                             .arg(p.vuelto)
                             .arg(p.estado)
                             .arg(p.rela)
                             .arg(p.docTipo, p.serie)
                             .arg(p.numero)
                             .arg(p.abierto));
    }
    void LineaParalela(qint64 codigo, qint64 producto, double cantidad, double precio, double dscto = 0,
                       const QString& almacen = QStringLiteral("01")) const
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO OperacionParalelaProducto (cOperCode, cAlmaCode, cProdCode, nProdCant, "
                                        "nProdPrecUnit, nDscto, nServicio) VALUES (%1, '%2', %3, %4, %5, %6, 0)")
                             .arg(codigo)
                             .arg(almacen)
                             .arg(producto)
                             .arg(cantidad)
                             .arg(precio)
                             .arg(dscto));
    }
    // A money row of a parallel document in Operacion: it carries the parallel code
    // and the document (by default the O/C OC1-1).
    void DineroParalela(qint64 codigo, const QString& docTipo, double monto, const QString& serie = QStringLiteral("OC1"),
                        qint64 numero = 1) const
    {
        carpeta.Ejecutar(QStringLiteral("INSERT INTO Operacion (cOperCode, cProdCode, nProdCant, nProdPrecUnit, nMontoSoles, "
                                        "dOperFech, cOperTipo, cDocTipo, cDocSerie, cDocCodigo, cCajaCodi, cTurnoCodi) "
                                        "VALUES (%1, 0, 1, 0, %2, datetime('now', 'localtime'), 2, '%3', '%4', %5, '05', '02')")
                             .arg(codigo)
                             .arg(monto)
                             .arg(docTipo, serie)
                             .arg(numero));
    }
    // The money row of a parallel operation as its recording writes it: its code, its document.
    void DineroDe(const Paralela& p, double monto) const { DineroParalela(p.codigo, p.docTipo, monto, p.serie, p.numero); }

    CarpetaPrograma carpeta{{QStringLiteral("db/demo/local_demo.sql")}};
    SalidaImpresion salida;
    QString ultimoTicket;
};

// Answers every supervisor authorisation that opens: granted with the demo
// folder's supervisor, or refused with "&Cancelar".
class SupervisorPrueba : public QObject {
public:
    explicit SupervisorPrueba(bool conceder)
        : conceder_(conceder)
    {
        temporizador_.setInterval(10);
        QObject::connect(&temporizador_, &QTimer::timeout, this, [this] { Responder(); });
        temporizador_.start();
    }
    void Conceder(bool conceder) { conceder_ = conceder; }
    int Vistas() const { return vistas_; }

private:
    void Responder()
    {
        QWidget* dlg = QApplication::activeModalWidget();
        if (!dlg || dlg->objectName() != QLatin1String("frmAutorizarOperacion") || !dlg->isVisible())
            return;
        ++vistas_;
        if (!conceder_) {
            QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cmdCancelar")), Qt::LeftButton);
            return;
        }
        dlg->findChild<QLineEdit*>(QStringLiteral("txtUsuario"))->setText(QStringLiteral("supervisora"));
        dlg->findChild<QLineEdit*>(QStringLiteral("txtPassword"))->setText(QStringLiteral("clave"));
        QTest::mouseClick(dlg->findChild<QPushButton*>(QStringLiteral("cmdAceptar")), Qt::LeftButton);
    }
    QTimer temporizador_;
    bool conceder_;
    int vistas_ = 0;
};

} // namespace prueba
