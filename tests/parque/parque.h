#pragma once
// The park of the generated test: one back office and one customer database (fresh
// databases of the test PostgreSQL, with the rows the README's setting-up makes),
// and two or three desks, each a program folder of its own with its TeskPos.db,
// its VARU.cfg, its printers (a print command that lays every job in a spool
// folder of its own, outside the program folder, as paper out of the printer), a
// TCP proxy in front of the servers (its network: forwarded, held or cut) and its
// process (teskpos_caja_parque) while it runs.
//
// It reads what the park holds for the promises: the tickets on paper, the desks'
// files, the back office.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

#include "support/proxy_tcp.h"

namespace parque {

// How a desk's folder was made.
enum class Origen {
    Readme,      // TeskPos.db from db/local as the README says, VARU.cfg as it says
    Demo,        // the demo data's file (its own series B01/F01), desk 001
    Anterior,    // a desk of the previous version: the F01 factura counter and the
                 // shared series OC1, NC1, LQ1, PA1, PV1 already numbered
    Compartida,  // a desk made from db/local whose O/C, N/C and LIQPAD the park gave
                 // series every such desk shares (kSeriesCompartidas)
    Version1,    // a desk whose file an earlier version made (tests/db/anteriores:
                 // the file's first version): its start upgrades it step by step
};

// The series a park gave its Compartida desks alike: kind and series.
inline const QStringList kSeriesCompartidas{QStringLiteral("10/OC9"), QStringLiteral("11/NC9"), QStringLiteral("14/LQ9")};

inline void showValue(Origen o, std::ostream& os)
{
    os << (o == Origen::Readme     ? "caja del README"
           : o == Origen::Demo     ? "caja de la demo"
           : o == Origen::Anterior ? "caja de la version anterior"
           : o == Origen::Version1 ? "caja con el archivo de la primera version"
                                   : "caja con series que el parque comparte");
}

// A document printed: its kind ('01' factura, '02' boleta, '10' O/C, '11' N/C,
// '12' PADE, '13' PADV, '14' LIQPAD), series and number, the desk whose printer
// printed it and the job's file.
struct Impreso {
    QString tipo;
    QString serie;
    qint64 numero = 0;
    QString caja;
    QString archivo;
    QString Clave() const { return tipo + QLatin1Char('/') + serie + QLatin1Char('-') + QString::number(numero); }
};

// A counter of a desk's file.
struct Contador {
    QString tipo;
    QString serie;
    qint64 numero = 0;
};

enum class Red { Reenviar, Retener, Cortar };

class Caja {
public:
    Caja(const QString& raiz, const QString& codigo, Origen origen, const QString& logistica, const QString& cliente);
    ~Caja();
    Caja(const Caja&) = delete;
    Caja& operator=(const Caja&) = delete;

    const QString& Codigo() const { return codigo_; }
    const QString& Carpeta() const { return carpeta_; }
    const QString& Spool() const { return spool_; }
    Origen DeOrigen() const { return origen_; }

    // Starts the desk's program; its first answer ("arranque", the messages of the
    // start). An answer with "arranque" false when it did not start. With
    // bLoginLento the login window stays up, as while a cashier types, until the
    // program's periodic check has had its turn.
    QJsonObject Arrancar(bool bLoginLento = false);
    // An order and its answer; {"muerta": true} when the process ended meanwhile.
    QJsonObject Orden(const QJsonObject& orden);
    // The program closed by the cashier (waits for its prints).
    void Salir();
    // The process killed at once.
    void Matar();
    bool Viva() const;
    // The print command kills the desk right after the printer took its next ticket.
    void ArmarCorte();
    void DesarmarCorte();

    void CambiarRed(Red red);
    Red RedActual() const { return red_; }

    // A copy of the desk's file, as SQLite's backup takes it while the program
    // runs, with the journals beside it at that moment.
    void TomarCopia();
    bool TieneCopia() const { return bCopia_; }
    // The copy put back with the program stopped: the file alone, or the whole
    // folder with its journals.
    void ReponerCopia(bool bEntera);

    // Read from the desk's file (read-only, beside the program).
    std::vector<Contador> Contadores() const;
    QString Valor(const QString& sql) const;
    QStringList Filas(const QString& sql) const;
    QString Integridad() const;

    // Every message its program showed since it was made (the day's logs are not
    // read).
    QStringList& Historial() { return historial_; }

private:
    QJsonObject Leer(int esperaMs);

    QString codigo_;
    Origen origen_;
    QString carpeta_;
    QString spool_;
    QString copia_;
    bool bCopia_ = false;
    prueba::ProxyTcp proxy_;
    Red red_ = Red::Reenviar;
    std::unique_ptr<QProcess> proceso_;
    QByteArray leido_;
    QStringList historial_;
};

class Parque {
public:
    // The desks of the park, by their origin: codes 104, 105, 106 for README desks
    // and previous-version desks, 001 for the demo desk.
    explicit Parque(const std::vector<Origen>& cajas);
    ~Parque();
    Parque(const Parque&) = delete;
    Parque& operator=(const Parque&) = delete;

    Caja& CajaN(size_t i) { return *cajas_[i]; }
    size_t Cajas() const { return cajas_.size(); }
    const QString& Logistica() const { return logistica_; }
    QSqlDatabase& Pg() { return pg_; }
    // A value of the back office ("" without a row).
    QString ValorPg(const QString& sql);
    QStringList FilasPg(const QString& sql);

    // Every ticket on paper, every desk's.
    std::vector<Impreso> Impresos() const;

    // The loyalty card of the park's customer (registered at the first desk).
    QString tarjeta;

private:
    QTemporaryDir raiz_;
    QString logistica_;
    QString cliente_;
    QSqlDatabase pg_;
    std::vector<std::unique_ptr<Caja>> cajas_;
};

// The tickets of a spool folder, parsed.
std::vector<Impreso> LeerImpresos(const QString& spool, const QString& caja);

// Waits until the condition holds (asked again every tenth of a second), at most ms;
// whether it held.
bool EsperarQue(const std::function<bool()>& condicion, int ms);

} // namespace parque
