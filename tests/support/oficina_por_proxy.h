#pragma once
// A test whose back office is a fresh database of the test server, reached
// through a TCP proxy (that forwards, holds or drops, as a network and a host do):
// the program's back-office connection points at it; afterwards the servers'
// watchers are stopped and the program's state reset.
#include <QString>
#include <gtest/gtest.h>

#include "core/estado.h"
#include "core/servidores.h"
#include "support/proxy_tcp.h"
#include "support/servidor_prueba.h"

namespace prueba {

class OficinaPorProxy : public ::testing::Test {
protected:
    QString base;
    ProxyTcp proxy{PuertoServidor()};

    void SetUp() override
    {
        teskpos::ReiniciarEstado();
        base = CrearBaseDatos(kPlantillaLogistica);
        teskpos::Estado().psCnnLogistica = proxy.Cadena(base);
    }
    void TearDown() override
    {
        teskpos::DetenerServidores();
        teskpos::ReiniciarEstado();
    }
};

} // namespace prueba
