#include "parque/promesas.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <rapidcheck.h>

namespace parque {

namespace {

QString ClaveDe(const QJsonObject& d)
{
    return d.value(QStringLiteral("tipo")).toString() + QLatin1Char('/') + d.value(QStringLiteral("serie")).toString()
           + QLatin1Char('-') + QString::number(d.value(QStringLiteral("numero")).toInteger());
}

bool EsVenta(const QString& clave)
{
    return clave.startsWith(QStringLiteral("01/")) || clave.startsWith(QStringLiteral("02/"));
}

// A message that shows the cashier the database's own words.
bool MuestraSql(const QString& m)
{
    static const QRegularExpression re(QStringLiteral("\\b(INSERT INTO|SELECT .* FROM|UPDATE \\w+ SET|DELETE FROM)\\b"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re.match(m).hasMatch();
}

// Fails the sequence; with PARQUE_TRAZA the failure is shown at once too (the
// shrinking that follows replays many sequences before RapidCheck reports).
[[noreturn]] void Fallar(const std::string& texto)
{
    if (qEnvironmentVariableIsSet("PARQUE_TRAZA"))
        std::fprintf(stderr, "FALLA: %s\n", texto.c_str());
    RC_FAIL(texto);
}

int gSecuencias = 0;
int gPasos = 0;

bool Compartida(const QString& tipoSerie)
{
    return kSeriesCompartidas.contains(tipoSerie, Qt::CaseInsensitive);
}

const QString kAvisoNumeracion = QStringLiteral("Ocurrio un error en la numeración, se asignará el ");

} // namespace

int Sistema::Secuencias()
{
    return gSecuencias;
}

int Sistema::Pasos()
{
    return gPasos;
}

Sistema::Sistema(const std::vector<Origen>& origenes)
    : parque_(origenes)
    , dinero_(parque_)
    , libros_(origenes.size())
    , acciones_(origenes.size())
{
    ++gSecuencias;
    for (size_t i = 0; i < parque_.Cajas(); ++i) {
        const QJsonObject r = parque_.CajaN(i).Arrancar();
        if (!r.value(QStringLiteral("arranque")).toBool())
            Fallar("desk " + parque_.CajaN(i).Codigo().toStdString() + " did not start: "
                    + QJsonDocument(r).toJson(QJsonDocument::Compact).toStdString());
    }
    const QJsonObject c = parque_.CajaN(0).Orden({{QStringLiteral("orden"), QStringLiteral("cliente")},
                                                  {QStringLiteral("tarjeta"), QString()}});
    parque_.tarjeta = c.value(QStringLiteral("tarjeta")).toString();
    if (!c.value(QStringLiteral("ok")).toBool())
        Fallar("the park's customer was not registered: " + QJsonDocument(c).toJson(QJsonDocument::Compact).toStdString());
    // Two advance documents of the park's customer, so that every sequence has
    // documents to pay, consume, liquidate and void payments of.
    for (const char* clase : {"fade", "bade"}) {
        const QJsonObject a = parque_.CajaN(0).Orden({{QStringLiteral("orden"), QStringLiteral("anticipo")},
                                                     {QStringLiteral("clase"), QString::fromLatin1(clase)},
                                                     {QStringLiteral("dolares"), QString::fromLatin1(clase) == QLatin1String("bade")},
                                                     {QStringLiteral("cantidad"), 3},
                                                     {QStringLiteral("tarjeta"), parque_.tarjeta}});
        if (!a.value(QStringLiteral("ok")).toBool())
            Fallar("the park's advance document was not recorded: " + QJsonDocument(a).toJson(QJsonDocument::Compact).toStdString());
    }
    for (size_t i = 0; i < parque_.Cajas(); ++i)
        RevisarContadores(i);
    for (const Impreso& p : parque_.Impresos())
        papelAntes_.insert(p.Clave());
    if (const QStringList fallas = dinero_.Revisar(); !fallas.isEmpty())
        Fallar(fallas.join(QLatin1Char('\n')).toStdString());
}

void Sistema::Anotar(size_t caja, const QJsonObject& r, QStringList& fallas, const QString& orden)
{
    Caja& c = parque_.CajaN(caja);
    // The start's own work is housekeeping: no SQL for the cashier.
    if (r.contains(QStringLiteral("arranque")))
        for (const QJsonValue& v : r.value(QStringLiteral("mensajes")).toArray()) {
            const QString m = v.toString();
            if (MuestraSql(m))
                fallas << QStringLiteral("desk %1's start showed the cashier SQL: %2").arg(c.Codigo(), m);
        }
    for (const QJsonValue& v : r.value(QStringLiteral("documentos")).toArray()) {
        const QJsonObject d = v.toObject();
        const QString clave = ClaveDe(d);
        libros_[caja].desdeCopia.insert(clave);
        if (EsVenta(clave) && r.value(QStringLiteral("venta")).toBool())
            libros_[caja].ultimaVenta = clave;
        // A number raised with the numbering message: the one below it was taken.
        bool bAviso = false;
        for (const QJsonValue& m : r.value(QStringLiteral("mensajes")).toArray())
            bAviso = bAviso || m.toString().startsWith(kAvisoNumeracion);
        // Every desk numbers in series of its own: no other desk ever holds one of
        // its numbers, and the numbering message is never shown.
        const QString tipoSerie = d.value(QStringLiteral("tipo")).toString() + QLatin1Char('/') + d.value(QStringLiteral("serie")).toString();
        if (bAviso && !Compartida(tipoSerie))
            fallas << QStringLiteral("desk %1 showed the numbering message for %2, in a series no other desk numbers")
                          .arg(c.Codigo(), clave);
        if (bAviso || d.value(QStringLiteral("corregido")).toBool()) {
            // The number below in any kind its counter numbers in the series (the
            // quick screen's counter: facturas and boletas in one sequence).
            const qint64 n = d.value(QStringLiteral("numero")).toInteger();
            const QString tipo = d.value(QStringLiteral("tipo")).toString();
            const QString resto = QLatin1Char('/') + d.value(QStringLiteral("serie")).toString() + QLatin1Char('-') + QString::number(n - 1);
            const QString abajo = tipo + resto;
            const QStringList tipos = TiposDeSuContador(tipo, orden);
            if (std::none_of(tipos.begin(), tipos.end(), [&](const QString& t) { return papelAntes_.contains(t + resto); }))
                fallas << QStringLiteral("desk %1 numbered %2 with the numbering message (%3), but %4 was on no paper")
                              .arg(c.Codigo(), clave, bAviso ? QStringLiteral("said") : QStringLiteral("corrected"), abajo);
        }
    }
}

QJsonObject Sistema::Grabar(size_t caja, QJsonObject orden)
{
    ++gPasos;
    Caja& c = parque_.CajaN(caja);
    orden[QStringLiteral("tarjeta")] = parque_.tarjeta;
    const QString nombre = orden.value(QStringLiteral("orden")).toString();
    const QJsonObject r = c.Orden(orden);
    QStringList fallas;
    if (r.value(QStringLiteral("muerta")).toBool())
        fallas << QStringLiteral("desk %1's program ended during \"%2\"%3").arg(c.Codigo(), nombre,
                                                                             r.value(QStringLiteral("colgada")).toBool()
                                                                                 ? QStringLiteral(" (it hung)")
                                                                                 : QString());
    // A closing that ran before the order's own work closed the desk's latest sale.
    if (nombre != QLatin1String("cierre") && CerroDuranteLaOrden(r))
        libros_[caja].ultimaVenta.reset();
    Anotar(caja, r, fallas, nombre);
    acciones_.TrasOrden(c, caja, nombre, r, fallas);
    Libro& l = libros_[caja];
    if (nombre == QLatin1String("anular")) {
        // The void window offers the desk's latest sale.
        const QJsonObject ultimo = r.value(QStringLiteral("ultimo")).toObject();
        if (l.ultimaVenta && !ultimo.isEmpty() && ClaveDe(ultimo) != *l.ultimaVenta)
            fallas << QStringLiteral("desk %1's void window offered %2, its latest sale is %3")
                          .arg(c.Codigo(), ClaveDe(ultimo), *l.ultimaVenta);
        if (l.ultimaVenta && ultimo.isEmpty() && !r.value(QStringLiteral("muerta")).toBool())
            fallas << QStringLiteral("desk %1's void window offered nothing, its latest sale is %2").arg(c.Codigo(), *l.ultimaVenta);
        if (r.value(QStringLiteral("ok")).toBool())
            l.ultimaVenta.reset();
    }
    if (nombre == QLatin1String("cierre") && r.value(QStringLiteral("ok")).toBool())
        l.ultimaVenta.reset();
    if (nombre == QLatin1String("cierre") && r.value(QStringLiteral("sincronizada")).toBool()) {
        fallas += RevisarCierre(caja);
        fallas += dinero_.CierreLimpio(caja);
        l.nUltimoCierreLimpio = gPasos;
    }
    if (!fallas.isEmpty())
        Fallar(fallas.join(QLatin1Char('\n')).toStdString() + "\nanswer: "
                + QJsonDocument(r).toJson(QJsonDocument::Compact).toStdString());
    Revisar(nombre);
    return r;
}

void Sistema::Arrancar(size_t caja, bool bLoginLento)
{
    ++gPasos;
    Caja& c = parque_.CajaN(caja);
    Libro& l = libros_[caja];
    const std::vector<Contador> antes = c.Contadores();
    const QString marcadoresAntes = c.Valor(QStringLiteral("SELECT (SELECT count(*) FROM Operacion WHERE cOperTipo = 0)"
                                                           " || '/' || (SELECT count(*) FROM OperacionParalela WHERE cOperTipo = 0)"));
    const QJsonObject r = c.Arrancar(bLoginLento);
    QStringList fallas;
    if (!r.value(QStringLiteral("arranque")).toBool())
        fallas << QStringLiteral("desk %1 did not start: %2").arg(c.Codigo(), QJsonDocument(r).toJson(QJsonDocument::Compact));
    Anotar(caja, r, fallas);
    if (!l.bRepuesta && !l.bSinConciliar && fallas.isEmpty()) {
        // A file that is not behind: its start writes nothing of its numbering.
        const std::vector<Contador> despues = c.Contadores();
        QStringList a, d;
        for (const Contador& x : antes)
            a << x.tipo + QLatin1Char(' ') + x.serie + QLatin1Char('-') + QString::number(x.numero);
        for (const Contador& x : despues)
            d << x.tipo + QLatin1Char(' ') + x.serie + QLatin1Char('-') + QString::number(x.numero);
        const QString marcadoresDespues = c.Valor(QStringLiteral("SELECT (SELECT count(*) FROM Operacion WHERE cOperTipo = 0)"
                                                                 " || '/' || (SELECT count(*) FROM OperacionParalela WHERE cOperTipo = 0)"));
        if (a != d || marcadoresAntes != marcadoresDespues)
            fallas << QStringLiteral("desk %1's start of a file that is not behind wrote its numbering: counters %2 -> %3,"
                                     " placeholders %4 -> %5")
                          .arg(c.Codigo(), a.join(QLatin1Char(',')), d.join(QLatin1Char(',')), marcadoresAntes, marcadoresDespues);
    }
    if (fallas.isEmpty() && c.RedActual() == Red::Reenviar) {
        // The lines clean closings sent are in a Z of the back office after the
        // start's synchronisation.
        std::map<QString, QString> zetas;
        for (const QString& f : parque_.FilasPg(QStringLiteral("SELECT cOperIdLocal, coalesce(nidZ1::text, '') FROM Operacion"
                                                               " WHERE cCajaCodi = '%1'").arg(c.Codigo())))
            zetas[f.section(QLatin1Char('|'), 0, 0)] = f.section(QLatin1Char('|'), 1, 1);
        for (const QString& id : std::as_const(l.enviadas))
            if (zetas.count(id) && zetas.at(id).isEmpty())
                fallas << QStringLiteral("desk %1's line %2, sent at a clean closing, is in no Z of the back office after a"
                                         " start").arg(c.Codigo(), id);
        l.enviadas.clear();
        const QString owed = c.Valor(QStringLiteral("SELECT count(*) FROM TrabajoPendiente"));
        if (owed != QLatin1String("0"))
            fallas << QStringLiteral("desk %1 still owes %2 works after a start with the back office up: %3")
                          .arg(c.Codigo(), owed, c.Filas(QStringLiteral("SELECT * FROM TrabajoPendiente")).join(QLatin1Char(';')));
    }
    if (!fallas.isEmpty())
        Fallar(fallas.join(QLatin1Char('\n')).toStdString());
    l.bRepuesta = false;
    // A file put back meets what the back office holds of it at its first start
    // with the back office up (an offline start cannot see it): that start may
    // catch its numbering up.
    if (c.RedActual() == Red::Reenviar) {
        l.bSinConciliar = false;
        // What the back office held of the numbers the folder lost, the desk knows
        // now: none of them prints again.
        if (!l.perdidosEnOficina.isEmpty()) {
            std::map<QString, size_t> enPapel;
            for (const Impreso& p : LeerImpresos(c.Spool(), c.Codigo()))
                ++enPapel[p.Clave()];
            for (const QString& k : std::as_const(l.perdidosEnOficina))
                l.perdidos[k] = enPapel[k];
            l.perdidosEnOficina.clear();
        }
    }
    acciones_.TrasArranque(caja);
    Revisar(QStringLiteral("arranque"));
}

void Sistema::Salir(size_t caja)
{
    ++gPasos;
    parque_.CajaN(caja).Salir();
    Revisar(QStringLiteral("salida"));
}

void Sistema::CortarAlImprimir(size_t caja, bool bFactura)
{
    ++gPasos;
    Caja& c = parque_.CajaN(caja);
    QSet<QString> archivosAntes;
    for (const Impreso& p : LeerImpresos(c.Spool(), c.Codigo()))
        archivosAntes.insert(p.archivo);
    c.ArmarCorte();
    QJsonObject orden{{QStringLiteral("orden"), QStringLiteral("rapida")},
                      {QStringLiteral("factura"), bFactura},
                      {QStringLiteral("pago"), QStringLiteral("efectivo")},
                      {QStringLiteral("tarjeta"), parque_.tarjeta}};
    const QJsonObject r = c.Orden(orden);
    QStringList fallas;
    Anotar(caja, r, fallas, QStringLiteral("rapida"));
    c.Matar();
    acciones_.TrasCorte(caja);
    c.DesarmarCorte();
    if (!fallas.isEmpty())
        Fallar(fallas.join(QLatin1Char('\n')).toStdString());
    // The ticket it printed is on paper (the print command wrote it before the
    // kill): the desk's latest sale. Without one, which is its latest is not known.
    // Its number may have been on paper before (a number a whole folder put back
    // lost, printed once more): it is printed since the copy all the same.
    libros_[caja].ultimaVenta.reset();
    for (const Impreso& p : LeerImpresos(c.Spool(), c.Codigo()))
        if (!archivosAntes.contains(p.archivo)) {
            libros_[caja].desdeCopia.insert(p.Clave());
            libros_[caja].ultimaVenta = p.Clave();
        }
    Revisar(QStringLiteral("corte"));
}

void Sistema::Reiniciar(size_t caja)
{
    parque_.CajaN(caja).Matar();
    Arrancar(caja);
}

void Sistema::CortarEnCierre(size_t caja)
{
    ++gPasos;
    Caja& c = parque_.CajaN(caja);
    c.ArmarCorte();
    const QJsonObject r = c.Orden({{QStringLiteral("orden"), QStringLiteral("cierre")}});
    QStringList fallas;
    Anotar(caja, r, fallas);
    c.Matar();
    c.DesarmarCorte();
    if (!fallas.isEmpty())
        Fallar(fallas.join(QLatin1Char('\n')).toStdString());
    // Its period closed, or closing: the void window offers none of its sales.
    libros_[caja].ultimaVenta.reset();
    acciones_.TrasCorte(caja);
    Revisar(QStringLiteral("cierre cortado"));
}

void Sistema::CambiarRed(size_t caja, Red red)
{
    ++gPasos;
    parque_.CajaN(caja).CambiarRed(red);
}

void Sistema::TomarCopia(size_t caja)
{
    ++gPasos;
    parque_.CajaN(caja).TomarCopia();
    libros_[caja].desdeCopia.clear();
    libros_[caja].copiaSinSaber = libros_[caja].perdidosEnOficina;
}

void Sistema::ReponerCopia(size_t caja, bool bEntera)
{
    ++gPasos;
    Caja& c = parque_.CajaN(caja);
    c.ReponerCopia(bEntera);
    Libro& l = libros_[caja];
    l.bRepuesta = true;
    l.bSinConciliar = true;
    l.ultimaVenta.reset();
    l.contadores.clear();
    std::map<QString, size_t> enPapel;
    for (const Impreso& p : LeerImpresos(c.Spool(), c.Codigo()))
        ++enPapel[p.Clave()];
    if (bEntera)
        for (const QString& k : std::as_const(l.desdeCopia)) {
            l.perdidos[k] = enPapel[k] + 1;
            if (EnLaOficina(parque_, k))
                l.perdidosEnOficina.insert(k);
        }
    // What only the back office knew when the copy was taken (the folder put back
    // before had lost it with its journals) is known again only when the desk
    // next reconciles.
    for (const QString& k : std::as_const(l.copiaSinSaber)) {
        l.perdidos[k] = enPapel[k] + 1;
        l.perdidosEnOficina.insert(k);
    }
    acciones_.TrasReposicion(caja);
    Revisar(QStringLiteral("reposicion"));
}

namespace {

// What desk `c` showed, within an order or between them (the running program's
// check shows the supervisor's notices whenever a session is up).
QString MensajesMostrados(const Caja& c)
{
    QFile f(ArchivoMensajes(c));
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The look for numbers two desks repeated, owed by desk `c` for that document.
bool RevisionDebida(Caja& c, const QString& tipo, const QString& serie, qint64 numero)
{
    const QString datos = c.Valor(QStringLiteral("SELECT sDatos FROM TrabajoPendiente WHERE cTipo = 'numeros_repetidos'"));
    for (const QJsonValue& d : QJsonDocument::fromJson(datos.toUtf8()).object().value(QStringLiteral("documentos")).toArray()) {
        const QJsonArray doc = d.toArray();
        if (doc.at(0).toString() == tipo && doc.at(1).toString().compare(serie, Qt::CaseInsensitive) == 0
            && doc.at(2).toInteger() == numero)
            return true;
    }
    return false;
}

} // namespace

QStringList Sistema::RevisarPapel()
{
    QStringList fallas;
    std::map<QString, std::vector<Impreso>> porClave;
    for (const Impreso& p : parque_.Impresos())
        porClave[p.Clave()].push_back(p);
    // Each desk numbers every kind in a series of its own: no series of a kind is
    // on paper from two desks.
    std::map<QString, QSet<QString>> cajasDeSerie;
    for (const auto& [clave, impresos] : porClave)
        for (const Impreso& p : impresos)
            cajasDeSerie[p.tipo + QLatin1Char('/') + p.serie].insert(p.caja);
    for (const auto& [serie, cajas] : cajasDeSerie)
        if (cajas.size() > 1 && !Compartida(serie)) {
            QStringList lista(cajas.begin(), cajas.end());
            lista.sort();
            fallas << QStringLiteral("series %1 is on paper from desks %2").arg(serie, lista.join(QStringLiteral(", ")));
        }
    papelAntes_.clear();
    for (const auto& [clave, impresos] : porClave) {
        papelAntes_.insert(clave);
        if (impresos.size() < 2)
            continue;
        // In a series the park made shared, two desks may print one number where
        // neither could see the other's (not sent yet): once both have sent it in
        // a clean closing, one of them has told the supervisor (the notice waits
        // in the desk's list until the supervisor reads it, then leaves it). A
        // row a copy put back lost never reaches the back office: there is no
        // repeat there to find. A desk put back may have lost the notice with its
        // file: it owes the look again once it has reconciled.
        {
            QSet<QString> cajas;
            for (const Impreso& p : impresos)
                cajas.insert(p.caja);
            if (Compartida(impresos[0].tipo + QLatin1Char('/') + impresos[0].serie) && cajas.size() == impresos.size()) {
                const int desde = repetidoDesde_.emplace(clave, gPasos).first->second;
                bool bEnviado = true;
                QString avisos;
                for (size_t i = 0; i < libros_.size(); ++i)
                    if (cajas.contains(parque_.CajaN(i).Codigo())) {
                        bEnviado = bEnviado && libros_[i].nUltimoCierreLimpio > desde && !libros_[i].bSinConciliar
                                   && EnLaOficinaDe(parque_, clave, parque_.CajaN(i).Codigo());
                        avisos += parque_.CajaN(i).Valor(QStringLiteral("SELECT group_concat(sTexto, ' | ') FROM AvisoTrabajo"))
                                  + parque_.CajaN(i).Historial().join(QStringLiteral(" | ")) + MensajesMostrados(parque_.CajaN(i));
                    }
                const QString numero = impresos[0].serie + QLatin1Char('-') + QStringLiteral("%1").arg(impresos[0].numero, 6, 10, QLatin1Char('0'));
                // A look the closing could not finish (the back office slow or gone
                // right then) is owed, and done by the running program's check.
                bool bDebida = false;
                for (size_t i = 0; i < parque_.Cajas(); ++i)
                    bDebida = bDebida
                              || (cajas.contains(parque_.CajaN(i).Codigo())
                                  && RevisionDebida(parque_.CajaN(i), impresos[0].tipo, impresos[0].serie, impresos[0].numero));
                if (bEnviado && !bDebida && !avisos.contains(numero))
                    fallas << QStringLiteral("%1, printed by two desks in the shared series, was sent by both and never told to the"
                                             " supervisor (notices: %2)").arg(clave, avisos);
                continue;
            }
        }
        // Again by one desk whose whole folder put back lost it: once more after
        // each time it was put back.
        if (std::all_of(impresos.begin(), impresos.end(), [&](const Impreso& p) { return p.caja == impresos[0].caja; })) {
            for (size_t i = 0; i < libros_.size(); ++i) {
                const auto perdido = libros_[i].perdidos.find(clave);
                if (parque_.CajaN(i).Codigo() == impresos[0].caja && perdido != libros_[i].perdidos.end()
                    && impresos.size() <= perdido->second)
                    goto siguiente;
            }
        }
        {
            QStringList donde;
            for (const Impreso& p : impresos)
                donde << QStringLiteral("desk %1 (%2)").arg(p.caja, p.archivo.section(QLatin1Char('/'), -2));
            fallas << QStringLiteral("%1 is on paper %2 times: %3").arg(clave).arg(impresos.size()).arg(donde.join(QStringLiteral(", ")));
        }
    siguiente:;
    }
    return fallas;
}

QStringList Sistema::RevisarCierre(size_t caja)
{
    // After a clean closing each closed sale line of the desk is on the back office
    // once, in a Z, with its money.
    QStringList fallas;
    Caja& c = parque_.CajaN(caja);
    std::map<QString, QString> locales; // local line id -> quantity x price
    for (const QString& f : c.Filas(QStringLiteral("SELECT cOperID, printf('%.4f', nProdCant * nProdPrecUnit) FROM Operacion"
                                                   " WHERE cOperFlagAbierto = 0 AND cOperTipo <> 0 AND cProdCode <> 0")))
        locales[f.section(QLatin1Char('|'), 0, 0)] = f.section(QLatin1Char('|'), 1);
    std::map<QString, QStringList> servidor;
    for (const QString& f : parque_.FilasPg(QStringLiteral("SELECT cOperIdLocal, to_char(nProdCant * nProdPrecUnit, 'FM999999990.0000'),"
                                                           " coalesce(nidZ1::text, 'sin Z') FROM Operacion WHERE cCajaCodi = '%1'")
                                                .arg(c.Codigo())))
        servidor[f.section(QLatin1Char('|'), 0, 0)] << f.section(QLatin1Char('|'), 1, 1);

    for (const auto& [id, monto] : locales) {
        const auto it = servidor.find(id);
        if (it == servidor.end())
            fallas << QStringLiteral("desk %1's line %2 (%3) is not on the back office after a clean closing").arg(c.Codigo(), id, monto);
        else if (it->second.size() != 1)
            fallas << QStringLiteral("desk %1's line %2 is on the back office %3 times").arg(c.Codigo(), id).arg(it->second.size());
        else if (it->second.first() != monto)
            fallas << QStringLiteral("desk %1's line %2 is %3 at the desk and %4 on the back office").arg(c.Codigo(), id, monto, it->second.first());
    }
    // The back office groups the lines a closing sent under the Z1 header of the
    // desk's next synchronisation that asks one (a start): checked then.
    for (const auto& [id, monto] : locales)
        libros_[caja].enviadas.insert(id);
    return fallas;
}

QStringList Sistema::RevisarContadores(size_t caja)
{
    QStringList fallas;
    Caja& c = parque_.CajaN(caja);
    Libro& l = libros_[caja];
    if (l.bRepuesta)
        return fallas;
    for (const Contador& x : c.Contadores()) {
        const auto it = l.contadores.find(x.tipo);
        if (it != l.contadores.end() && it->second.first == x.serie && x.numero < it->second.second)
            fallas << QStringLiteral("desk %1's counter %2 in %3 went back from %4 to %5")
                          .arg(c.Codigo(), x.tipo, x.serie)
                          .arg(it->second.second)
                          .arg(x.numero);
        l.contadores[x.tipo] = {x.serie, x.numero};
    }
    return fallas;
}

void Sistema::Revisar(const QString& paso)
{
    QStringList fallas = RevisarPapel();
    fallas += dinero_.Revisar();
    for (size_t i = 0; i < parque_.Cajas(); ++i) {
        fallas += RevisarContadores(i);
        const QString integridad = parque_.CajaN(i).Integridad();
        if (integridad != QLatin1String("ok"))
            fallas << QStringLiteral("desk %1's file: %2").arg(parque_.CajaN(i).Codigo(), integridad);
    }
    fallas += acciones_.Revisar(parque_);
    if (!fallas.isEmpty())
        Fallar(QStringLiteral("after %1:\n").arg(paso).toStdString() + fallas.join(QLatin1Char('\n')).toStdString());
}

void Sistema::Terminar()
{
    QStringList fallas = acciones_.Terminar(parque_);
    // A look owed for numbers two desks repeated is done by the running program's
    // check while the back office answers (within its interval): waited for, and
    // the paper read once more.
    if (fallas.isEmpty()) {
        const auto debidas = [&] {
            QStringList cajas;
            for (size_t i = 0; i < parque_.Cajas(); ++i) {
                Caja& c = parque_.CajaN(i);
                if (c.Viva() && c.RedActual() == Red::Reenviar
                    && c.Valor(QStringLiteral("SELECT count(*) FROM TrabajoPendiente WHERE cTipo = 'numeros_repetidos'"))
                           != QLatin1String("0"))
                    cajas << c.Codigo();
            }
            return cajas;
        };
        EsperarQue([&] { return debidas().isEmpty(); }, 40000);
        const QStringList cajas = debidas();
        if (!cajas.isEmpty())
            fallas << QStringLiteral("desks %1 still owe the look for repeated numbers after 40 s with the back office up")
                          .arg(cajas.join(QStringLiteral(", ")));
        fallas += RevisarPapel();
    }
    if (!fallas.isEmpty())
        Fallar("at the end:\n" + fallas.join(QLatin1Char('\n')).toStdString());
}

} // namespace parque
