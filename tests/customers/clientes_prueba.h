#pragma once
// The customer tests' fixture: a program folder of its own and a fresh customer
// database (sites 1 "Sur", the default one, and 2 "Norte"; the "other" location
// row 999), the desk's user, and the customer window's clock at a chosen moment.
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "customers/clientes.h"
#include "customers/foto.h"
#include "support/carpeta_prueba.h"
#include "support/dialogos_prueba.h"
#include "support/servidor_prueba.h"

namespace prueba {

class BaseClientes : public ::testing::Test {
protected:
    void SetUp() override
    {
        base_ = CrearBaseDatos(kPlantillaCliente);
        pg_ = ConectarPg(base_);
        teskpos::EstadoPrograma& e = teskpos::Estado();
        e.psCnnCliente = CadenaServidor(base_);
        e.psUsuario = QStringLiteral("cajero01");
        e.psCodigoPerfil = QStringLiteral("1");
        Reloj(QDateTime(QDate(2024, 3, 15), QTime(10, 30, 0)));
    }
    void TearDown() override
    {
        teskpos::EstablecerRelojClientes({});
        teskpos::CapturaFoto::EstablecerIntervalo(1000);
        pg_.close();
    }

    // The window's clock stands still at `momento`.
    void Reloj(const QDateTime& momento)
    {
        ahora_ = momento;
        teskpos::EstablecerRelojClientes([this] { return ahora_; });
    }

    void Pg(const QString& sql)
    {
        QSqlQuery q(pg_);
        ASSERT_TRUE(q.exec(sql)) << sql.toStdString() << ": " << q.lastError().text().toStdString();
    }
    QString PgValor(const QString& sql)
    {
        QSqlQuery q(pg_);
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return {};
        }
        return q.next() ? q.value(0).toString() : QString();
    }
    // Every row of a query, its columns joined with "|".
    QStringList PgFilas(const QString& sql)
    {
        QStringList filas;
        QSqlQuery q(pg_);
        if (!q.exec(sql)) {
            ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
            return filas;
        }
        while (q.next()) {
            QStringList columnas;
            for (int i = 0; i < q.record().count(); ++i)
                columnas << (q.isNull(i) ? QStringLiteral("<null>") : q.value(i).toString());
            filas << columnas.join(u'|');
        }
        return filas;
    }

    // A stored customer with one card (its number the code padded), emitted on `emision`.
    void ClienteConTarjeta(int codigo, int sitio, const QString& apellidos, const QString& nombres,
                           const QString& emision = QStringLiteral("2024-01-10"), int activa = 1)
    {
        Pg(QStringLiteral("INSERT INTO Cliente (cClieCode, IdLocal, sClieApel, sClieName, iTipo) "
                          "VALUES (%1, %2, '%3', '%4', 1)")
               .arg(codigo)
               .arg(sitio)
               .arg(apellidos, nombres));
        Tarjeta(teskpos::TarjetaDeCodigo(codigo), sitio, codigo, emision, activa);
    }
    void Tarjeta(const QString& numero, int sitio, int cliente, const QString& emision, int activa = 1)
    {
        Pg(QStringLiteral("INSERT INTO Tarjeta (nTarjNumb, IdLocal, cClieCode, cTarjActi, dEmisDate, sUserDesc) "
                          "VALUES ('%1', %2, %3, %4, '%5', 'admin')")
               .arg(numero)
               .arg(sitio)
               .arg(cliente)
               .arg(activa)
               .arg(emision));
    }
    // The locations of the demo: Lima (150) with its provinces 10 and 20 and the
    // districts of province 10; La Libertad (130).
    void Localidades()
    {
        Pg(QStringLiteral("INSERT INTO Localidad (cDepaCode, cProvCode, cDistCode, sLocaName) VALUES "
                          "(150, 0, 0, 'LIMA'), (130, 0, 0, 'LA LIBERTAD'), "
                          "(150, 10, 0, 'LIMA'), (150, 20, 0, 'BARRANCA'), (130, 10, 0, 'TRUJILLO'), "
                          "(150, 10, 2, 'MIRAFLORES'), (150, 10, 1, 'LIMA'), (150, 10, 3, 'SAN ISIDRO'), "
                          "(130, 10, 1, 'TRUJILLO')"));
    }
    // The photo settings: the capture command, its window title, the last number.
    void ConfiguracionFoto(const QString& comando, const QString& ultimo = QStringLiteral("NULL"))
    {
        Pg(QStringLiteral("ALTER TABLE Configuracion ALTER COLUMN nUFotNumb DROP NOT NULL"));
        Pg(QStringLiteral("INSERT INTO Configuracion (sWebCName, sWebCRout, nUFotNumb, sFotoPref, sFotoExte) "
                          "VALUES ('Camara de prueba', '%1', %2, 'FOTO', 'jpg')")
               .arg(comando, ultimo));
    }

    // The entry of a new customer that passes every check.
    teskpos::DatosCliente Nuevo(const QString& apellidos, const QString& nombres, int sitio = 1) const
    {
        teskpos::DatosCliente d;
        d.txtApellidos = apellidos;
        d.txtNombres = nombres;
        d.cDepaCode = 150;
        d.cProvCode = 10;
        d.cDistCode = 2;
        d.chkFNacimiento = false;
        d.IdLocal = sitio;
        d.txtTarjeta = teskpos::PropuestaTarjeta(QString::number(sitio)).value_or(QString());
        return d;
    }

    // A picture file (PNG bytes) at `ruta`, of the colour given.
    static void Imagen(const QString& ruta, Qt::GlobalColor color = Qt::red)
    {
        QImage imagen(24, 32, QImage::Format_RGB32);
        imagen.fill(color);
        ASSERT_TRUE(imagen.save(ruta, "PNG")) << ruta.toStdString();
    }

    // The camera stand-in: a shell script that writes "camara_abierta" in its
    // working folder once it can be closed, drops the pictures given (copies of
    // `imagen`, in that order) into "Fotos Nuevas" there, then waits to be closed,
    // and writes "camara_cerrada" when it is.
    QString ScriptCamara(const QStringList& fotos, const QString& imagen)
    {
        const QString ruta = carpeta_.Archivo(QStringLiteral("camara.sh"));
        QString texto = QStringLiteral("#!/bin/sh\n"
                                       "trap 'echo cerrada > camara_cerrada; exit 0' TERM\n"
                                       "echo abierta > camara_abierta\n"
                                       "mkdir -p 'Fotos Nuevas'\n");
        for (const QString& foto : fotos)
            texto += QStringLiteral("cp '%1' 'Fotos Nuevas/parcial.tmp' && mv 'Fotos Nuevas/parcial.tmp' 'Fotos Nuevas/%2'\n")
                         .arg(imagen, foto);
        texto += QStringLiteral("while true; do sleep 0.05; done\n");
        QFile f(ruta);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto.toUtf8());
        f.close();
        f.setPermissions(f.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        return ruta;
    }

    CarpetaPrograma carpeta_;
    QString base_;
    QSqlDatabase pg_;
    QDateTime ahora_;
};

} // namespace prueba
