/*
 * Runs the main window of the cash register: it builds the menus and the toolbar, decides which
 * entries are enabled while the desk is open or closed, and starts what the user picks. Each entry
 * passes through EjecutarEntrada, and the numbered ones go on to a switch in Mantenimiento or
 * Operaciones. Toolbar buttons are translated into the same menu handlers where an equivalent
 * exists, so both paths share their checks. Most windows are reached through the function table
 * returned by Ventanas(), where an empty slot means the option is not available.
 * RegistrarVentanaPrincipal installs the callbacks through which a login shows this window.
 */
#include "mainwin/frmPrincipal.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPointer>
#include <QStyle>
#include <QToolBar>

#include "core/conciliacion.h"
#include "core/arranque.h"
#include "core/cursor.h"
#include "core/dialogos.h"
#include "core/estado.h"
#include "core/reglas_ventanas.h"
#include "core/trabajos_pendientes.h"
#include "core/formato.h"
#include "core/frmPassword.h"
#include "core/frmAcercaDe.h"
#include "core/impresion.h"
#include "core/programa.h"
#include "mainwin/apertura_caja.h"
#include "mainwin/caja_dia.h"
#include "mainwin/cierre_caja.h"
#include "mainwin/frmCuadre.h"
#include "mainwin/FrmApertura.h"
#include "mainwin/listado_stock.h"
#include "mainwin/ventanas.h"

namespace teskpos {

namespace {

// Hands out the pointer itself by reference, so Instancia and Liberar can set it. Reading it never
// builds a window, which matters to callers that only want to know whether one exists.
frmPrincipal*& InstanciaPrincipal()
{
    static frmPrincipal* ventana = nullptr;
    return ventana;
}

// Opens a registered window, or says that it is not available yet.
void Abrir(const AbrirVentana& abrir, const QString& nombre, QWidget* padre)
{
    if (abrir)
        abrir(padre);
    else
        OpcionNoDisponible(nombre);
}

// Runs the synchronisation with the back office with the masters option given,
// without skipping the Z1 header, and puts the masters option back to its resting
// value; says so when the synchronisation is not available.
void Sincronizar(bool bMaestros, bool bDiaAnterior, const QString& nombre)
{
    EstadoPrograma& e = Estado();
    // These two options travel in the shared program state, so they have to be set before the
    // call; only bDiaAnterior is passed as an argument.
    e.pbSincronizaMaestros = bMaestros;
    e.pbOmitirCabeceraZ1 = false;
    if (Ventanas().Sincronizar)
        Ventanas().Sincronizar(bDiaAnterior);
    else
        OpcionNoDisponible(nombre);
    e.pbSincronizaMaestros = true;
}

// Runs an entry of the menus or the toolbar. A failure inside it (a number out of
// range, a report's run-time error, ...) is shown in an information box and ends
// the entry, never the program. While a report waits for the printer, no entry
// starts (it would print into the report or end the program under it).
void EjecutarEntrada(const std::function<void()>& entrada)
{
    if (ImpresionEnEspera()) {
        MsgInfo(kMensajeImpresionEnCurso);
        return;
    }
    // Calls can nest: a toolbar press enters here, and mnuOperaciones_Click enters again. The
    // innermost level catches the exception, so the code around it continues as if the entry had
    // simply returned. Letting an exception escape into Qt's event loop is not supported.
    try {
        entrada();
    } catch (const std::exception& error) {
        MsgInfo(QString::fromUtf8(error.what()));
    } catch (...) {
        MsgInfo(QStringLiteral("Error inesperado."));
    }
}

// The buttons that follow the state of the desk; Salir, ZFecha, Z1Fecha and SFecha are left out
// and stay as they are. Each key must exist in the toolbar table of the constructor, because
// HabilitarBotonesCaja uses the result of Boton without testing it.
const char* const kBotonesCaja[] = {"TipoCambio", "CajaRegistradora", "CambioTurno", "ReporteX", "ReporteZ"};

} // namespace

// The table is built on first use, so a module can register its window at any moment, whatever the
// order of static initialisation.
VentanasPrincipal& Ventanas()
{
    static VentanasPrincipal ventanas;
    return ventanas;
}

frmPrincipal& frmPrincipal::Instancia()
{
    // The pointer is stored only after the constructor returns, and the constructor runs
    // Form_Load. Code called from there must not call Instancia, or it would build a second
    // window.
    if (!InstanciaPrincipal())
        InstanciaPrincipal() = new frmPrincipal;
    return *InstanciaPrincipal();
}

void frmPrincipal::Liberar()
{
    delete InstanciaPrincipal();
    // Reset so that a later Instancia builds a new window instead of returning the deleted one.
    InstanciaPrincipal() = nullptr;
}

// Only installs callbacks; the window itself is built by the first call to Instancia.
void RegistrarVentanaPrincipal()
{
    // Each login shows the window again with the rules of the profile that logged in.
    EstablecerMostrarPrincipal([] {
        frmPrincipal& principal = frmPrincipal::Instancia();
        // On the first login Form_Load has already done this. It is needed from the second login
        // on, when Instancia returns the existing window and no loading takes place.
        principal.AplicarPerfil();
        principal.show();
    });
    // The supervisor's notices wait for this window, up after a login and with no
    // login window over it (a turn change hides it until the next login).
    EstablecerVentanaSesion([]() -> QWidget* {
        const frmPassword* login = VentanaLoginActual();
        if (login && login->isVisible())
            return nullptr;
        // Reads the pointer instead of calling Instancia, so that asking for the session window
        // does not create it. The answer is null until the window exists.
        return InstanciaPrincipal();
    });
    Cierre().CuadreCaja = [](IVentanaPrincipal& principal) {
        // The interface is not itself a widget, hence the cross cast. If the object behind it were
        // no QWidget the result would be null, and the dialog would open without a parent.
        return MostrarCuadreCaja(principal, dynamic_cast<QWidget*>(&principal));
    };
    Ventanas().AperturaCaja = [](IVentanaPrincipal& principal, QWidget* padre) { FrmApertura::Mostrar(principal, padre); };
    Ventanas().ReporteStock = [](QWidget*) { ReporteStock(); };
}

// A title of "-" makes a separator. It gets an object name too, so Entrada can find it like any
// other entry.
QAction* frmPrincipal::Agregar(QMenu* menu, const QString& titulo, const QString& nombre)
{
    QAction* a = titulo == QLatin1String("-") ? menu->addSeparator() : menu->addAction(titulo);
    a->setObjectName(nombre);
    return a;
}

frmPrincipal::frmPrincipal(QWidget* parent)
    : QMainWindow(parent)
{
    setObjectName(QStringLiteral("frmPrincipal"));
    setWindowTitle(QStringLiteral("Control de Caja Registradora"));
    TamanoVentana(this, QSize(900, 600));

    // "&Mantenimiento"
    QMenu* mant = menuBar()->addMenu(QStringLiteral("&Mantenimiento"));
    // The number is the key in mantenimiento_, the end of the object name and the case in
    // Mantenimiento, so a change here must be made there as well.
    const struct {
        short indice;
        const char* titulo;
    } hijosMant[] = {{1, "&Productos"},
                     {2, "&Tipo de Cambio"},
                     {3, "-"},
                     {4, "&Configuración del Teclado"},
                     {5, "Cabecera de &Impresión"},
                     {6, "-"},
                     {7, "Configuración Impresora"},
                     {8, "Iniciar Caja"}};
    for (const auto& h : hijosMant) {
        QAction* a = Agregar(mant, QString::fromUtf8(h.titulo), QStringLiteral("mnuMantenimiento_Hijo_%1").arg(h.indice));
        // Separators are stored too, which is why ProcesoCaja has to skip them.
        mantenimiento_.insert(h.indice, a);
        if (!a->isSeparator())
            connect(a, &QAction::triggered, this, [this, i = h.indice] { mnuMantenimiento_Click(i); });
    }
    // The entries from here on are not kept in mantenimiento_, so opening or closing the desk does
    // not change whether they are enabled.
    Agregar(mant, QStringLiteral("-"), QStringLiteral("mnuraya"));
    QAction* diaAnt = Agregar(mant, QStringLiteral("Sincronizar Datos (Dia Anterior)"), QStringLiteral("mnu_sincronizar_DiaAnt"));
    // Stays disabled until HabilitarSincronizarDiaAnterior is called with true.
    diaAnt->setEnabled(false);
    connect(diaAnt, &QAction::triggered, this, [] {
        EjecutarEntrada([] {
            if (Dialogos().PreguntaSiNo(QStringLiteral("Seguro de Sincronizar Datos del dia anterior?"), QStringLiteral("Seleccione"),
                                        IconoMensaje::Pregunta, RespuestaDefecto::Si))
                Sincronizar(false, true, QStringLiteral("Sincronizar Datos (Dia Anterior)"));
        });
    });
    Agregar(mant, QStringLiteral("-"), QStringLiteral("mnu_1"));
    connect(Agregar(mant, QStringLiteral("Sincronizar Datos"), QStringLiteral("mnu_sincronizar")), &QAction::triggered, this, [] {
        EjecutarEntrada([] {
            // Answering No does not cancel: the synchronisation still runs, just without the
            // master tables.
            const bool bMaestros = Dialogos().PreguntaSiNo(QStringLiteral("¿Desea Sincronizar también las tablas maestras?"),
                                                           QStringLiteral("Seleccione"), IconoMensaje::Pregunta,
                                                           RespuestaDefecto::Si);
            Sincronizar(bMaestros, false, QStringLiteral("Sincronizar Datos"));
        });
    });
    Agregar(mant, QStringLiteral("-"), QStringLiteral("mnulin"));
    connect(Agregar(mant, QStringLiteral("Depurar Tablas"), QStringLiteral("mnuDepurarTablas")), &QAction::triggered, this,
            [this] { EjecutarEntrada([this] { Abrir(Ventanas().DepurarTablas, QStringLiteral("Depurar Tablas"), this); }); });
    connect(Agregar(mant, QStringLiteral("&Usuarios"), QStringLiteral("mnuUsuarios")), &QAction::triggered, this,
            [this] { EjecutarEntrada([this] { Abrir(Ventanas().Usuarios, QStringLiteral("Usuarios"), this); }); });
    connect(Agregar(mant, QStringLiteral("Configuración Parámetros"), QStringLiteral("mnuConfigParam")), &QAction::triggered, this,
            [this] {
                EjecutarEntrada([this] {
                    if (Autorizar())
                        Abrir(Ventanas().Parametros, QStringLiteral("Configuración Parámetros"), this);
                });
            });
    Agregar(mant, QStringLiteral("-"), QStringLiteral("mnu_rayita"));
    connect(Agregar(mant, QStringLiteral("Tipo de Tarjeta"), QStringLiteral("mnu_tiptar")), &QAction::triggered, this,
            [this] { EjecutarEntrada([this] { Abrir(Ventanas().TiposTarjeta, QStringLiteral("Tipo de Tarjeta"), this); }); });

    // "Operaciones"
    QMenu* oper = menuBar()->addMenu(QStringLiteral("Operaciones"));
    // The numbers are identifiers, not positions, and have gaps (6 is followed by 8, then 15).
    // Operaciones compares them with the kOp constants.
    const struct {
        short indice;
        const char* titulo;
    } hijosOper[] = {{1, "Cambio de Turno"}, {2, "-"},          {3, "Caja Registradora"}, {4, "Caja Registradora (Versión Full)"},
                     {5, "-"},               {6, "Reporte X"},  {8, "Reporte Z"},          {15, "Consulta OP"},
                     {16, "Reporte X-1"},    {17, "Reporte X-1 formato  Excel"}};
    for (const auto& h : hijosOper) {
        QAction* a = Agregar(oper, QString::fromUtf8(h.titulo), QStringLiteral("mnuOperaciones_Hijo_%1").arg(h.indice));
        operaciones_.insert(h.indice, a);
        if (!a->isSeparator())
            connect(a, &QAction::triggered, this, [this, i = h.indice] { mnuOperaciones_Click(i); });
    }
    // Not added to operaciones_, so this report keeps its state when the desk closes.
    connect(Agregar(oper, QStringLiteral("Reporte Stock"), QStringLiteral("mnuRptStock")), &QAction::triggered, this,
            [this] { EjecutarEntrada([this] { Abrir(Ventanas().ReporteStock, QStringLiteral("Reporte Stock"), this); }); });

    // "Venta Futura"
    QMenu* futura = menuBar()->addMenu(QStringLiteral("Venta Futura"));
    connect(Agregar(futura, QStringLiteral("Operaciones"), QStringLiteral("mnuOperCtaCte")), &QAction::triggered, this, [this] {
        EjecutarEntrada([this] {
            // The rate is captured on each use here, whereas Operaciones does it only while the
            // rate is 0. If it is still 0 afterwards, the window does not open.
            CapturaTipoCambio(this);
            if (Estado().pnTipoCambio != 0)
                Abrir(Ventanas().VentaFutura, QStringLiteral("Venta Futura"), this);
        });
    });
    connect(Agregar(futura, QStringLiteral("Consultas"), QStringLiteral("mnuConsCtaCte")), &QAction::triggered, this,
            [this] { EjecutarEntrada([this] { Abrir(Ventanas().ConsultasCtaCte, QStringLiteral("Consultas"), this); }); });

    QAction* acerca = menuBar()->addAction(QStringLiteral("Acerca de..."));
    acerca->setObjectName(QStringLiteral("mnuAcercaDe"));
    connect(acerca, &QAction::triggered, this, [this] {
        EjecutarEntrada([this] {
            frmAcercaDe dlg(this);
            dlg.exec();
        });
    });
    QAction* salir = menuBar()->addAction(QStringLiteral("&Salir"));
    salir->setObjectName(QStringLiteral("mnuSalir"));
    connect(salir, &QAction::triggered, this, [] { EjecutarEntrada([] { TerminarPrograma(0); }); });

    // Toolbar1
    Toolbar1_ = addToolBar(QStringLiteral("Toolbar1"));
    Toolbar1_->setObjectName(QStringLiteral("Toolbar1"));
    Toolbar1_->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    Toolbar1_->setIconSize(QSize(32, 32));
    // The key serves as object name, as index in botones_ and as the text BotonCaja compares. The
    // last field puts a separator after the button, not before it.
    const struct {
        const char* clave;
        const char* titulo;
        QStyle::StandardPixmap icono;
        bool separador;
    } botones[] = {{"TipoCambio", "Tipo Cambio", QStyle::SP_FileDialogDetailedView, true},
                   {"CajaRegistradora", "Caja", QStyle::SP_DriveHDIcon, true},
                   {"CambioTurno", "Cambio Turno", QStyle::SP_BrowserReload, false},
                   {"ReporteX", "Reporte X", QStyle::SP_FileIcon, true},
                   {"ReporteZ", "Reporte Z", QStyle::SP_DialogSaveButton, true},
                   {"Salir", "Salir", QStyle::SP_DialogCloseButton, true},
                   {"ZFecha", "Z Fecha", QStyle::SP_DialogSaveButton, false},
                   {"Z1Fecha", "Z1 Fecha", QStyle::SP_DialogSaveButton, false},
                   {"SFecha", "Sincronizar", QStyle::SP_BrowserReload, false}};
    for (const auto& b : botones) {
        const QString clave = QString::fromLatin1(b.clave);
        QAction* a = Toolbar1_->addAction(style()->standardIcon(b.icono), QString::fromUtf8(b.titulo));
        a->setObjectName(clave);
        botones_.insert(clave, a);
        connect(a, &QAction::triggered, this, [this, clave] { Toolbar1_ButtonClick(clave); });
        if (b.separador)
            Toolbar1_->addSeparator();
    }

    // Has to come last: it looks up menu entries by name and buttons by key, and all of them must
    // exist by then.
    Form_Load();
}

QAction* frmPrincipal::Entrada(const QString& nombre) const
{
    // Searches all descendants by object name and gives null when none matches. The callers in
    // this class use the result directly, so renaming an action means changing its lookups too.
    return findChild<QAction*>(nombre);
}

QAction* frmPrincipal::Boton(const QString& clave) const
{
    // An unknown key gives null.
    return botones_.value(clave);
}

void frmPrincipal::Form_Load()
{
    iIntentoReporte = 0;
    // A desk the reconciliation leaves closed (its turn closed on the back office):
    // the window shows it closed.
    Cierre().AlQuedarCerrada = [ventana = QPointer<frmPrincipal>(this)] {
        // The callback is held outside the window and can outlive it; the QPointer turns null once
        // Liberar has deleted the window.
        if (!ventana)
            return;
        ventana->ProcesoCaja(false);
        ventana->HabilitarBotonesCaja(false);
    };
    AplicarPerfil();
    {
        CursorEspera espera;
        ManejarControles(true);
    }
    // An empty turn means the desk is closed. Then the menus leave "Iniciar Caja" as the way
    // forward and the cashier is told so.
    if (!Estado().psTurno.isEmpty()) {
        HabilitarBotonesCaja(true);
        ProcesoCaja(true);
    } else {
        ProcesoCaja(false);
        HabilitarBotonesCaja(false);
        Dialogos().Mensaje(kMensajeCajaCerrada,
                           IconoMensaje::Ninguno);
    }
    // A negative step ends the loading here, before the discount table and the notice of pending
    // work.
    const int paso = LeerPasoCierre();
    if (paso < 0)
        return;
    // Steps 0 and 6 leave the menus and buttons as just set. With step 3, for example, the closing
    // stopped halfway, and it has to be resumed through Reporte Z.
    if (paso > 0 && paso != 6) {
        Dialogos().Mensaje(QStringLiteral("Se ha habilitado la Opcion Reporte Z, porque algunas operaciones no han concluido"),
                           IconoMensaje::Ninguno);
        // Everything on the toolbar is switched off first, Salir included, and then Reporte Z
        // alone is switched on again; the opposite order would disable it too. The menus are not
        // blocked, and their Reporte Z entry is enabled in case the closed desk had disabled it.
        for (QAction* b : std::as_const(botones_))
            b->setEnabled(false);
        Boton(QStringLiteral("ReporteZ"))->setEnabled(true);
        EntradaOperaciones(kOpReporteZ)->setEnabled(true);
    }
    Crear_Tabla_Histdescuentos();
    // What earlier recordings still owe (start-up has tried it all).
    AvisarTrabajosPendientes();
}

void frmPrincipal::AplicarPerfil()
{
    // Profile 3 never sees the users window; every other profile does. Settled
    // for whoever has just logged in, so a turn change never hands one user's
    // menus to the next.
    Entrada(QStringLiteral("mnuUsuarios"))->setVisible(formato::Val(Estado().psCodigoPerfil) != 3);
}

void frmPrincipal::ManejarControles(bool)
{
}

void frmPrincipal::Crear_Tabla_Histdescuentos()
{
    // IF NOT EXISTS lets this run at each load without touching a table that is already there.
    DBAdmin().EjecutarSentencia(CnnLocal(),
                                QStringLiteral("CREATE TABLE IF NOT EXISTS Histdescuentos (codhistdescuento INTEGER PRIMARY KEY "
                                               "AUTOINCREMENT, fechahora TEXT, serie TEXT, nrodoc TEXT, codiprod TEXT, "
                                               "descuento REAL, anulado TEXT)"),
                                true);
}

// Sets all the numbered entries at once. It also lifts or imposes states set elsewhere, so a
// special case such as the unfinished closing in Form_Load must be applied after it.
void frmPrincipal::ProcesoCaja(bool bApertura)
{
    for (QAction* a : std::as_const(operaciones_))
        if (!a->isSeparator())
            a->setEnabled(bApertura);
    for (auto it = mantenimiento_.cbegin(); it != mantenimiento_.cend(); ++it) {
        if (it.value()->isSeparator())
            continue;
        // Entry 8, "Iniciar Caja", is the reverse of the others: with bApertura false it is the
        // only numbered maintenance entry enabled, and with true the only one disabled.
        it.value()->setEnabled(it.key() == 8 ? !bApertura : bApertura);
    }
}

void frmPrincipal::HabilitarBotonesCaja(bool bHabilitar)
{
    for (const char* clave : kBotonesCaja)
        Boton(QString::fromLatin1(clave))->setEnabled(bHabilitar);
}

void frmPrincipal::HabilitarSincronizarDiaAnterior(bool bHabilitar)
{
    Entrada(QStringLiteral("mnu_sincronizar_DiaAnt"))->setEnabled(bHabilitar);
}

bool frmPrincipal::Autorizar()
{
    // acceso_ belongs to the window and lasts between calls, which is why Operaciones clears its
    // bAcceso before each operation.
    return SolicitarAutorizacion(acceso_, this);
}

void frmPrincipal::mnuMantenimiento_Click(short indice)
{
    // The guarded way in; Mantenimiento itself catches nothing and does not check for a waiting
    // report.
    EjecutarEntrada([this, indice] { Mantenimiento(indice); });
}

void frmPrincipal::Mantenimiento(short indice)
{
    switch (indice) {
    case 1: Abrir(Ventanas().ProductoLista, QStringLiteral("Productos"), this); break;
    case 2: Abrir(Ventanas().TipoCambioLista, QStringLiteral("Tipo de Cambio"), this); break;
    case 4: Abrir(Ventanas().ConfiguraTeclado, QStringLiteral("Configuración del Teclado"), this); break;
    case 5: Abrir(Ventanas().CabeceraImpresion, QStringLiteral("Cabecera de Impresión"), this); break;
    case 7: Abrir(Ventanas().ConfiguraImpresora, QStringLiteral("Configuración Impresora"), this); break;
    case 8:
        // When the closing forbids an opening, the entry ends here and the opening window is not
        // shown.
        if (CierreImpideApertura())
            break;
        // Called directly because this slot takes the main window's interface besides the parent,
        // a signature Abrir does not accept.
        if (Ventanas().AperturaCaja)
            Ventanas().AperturaCaja(*this, this);
        else
            OpcionNoDisponible(QStringLiteral("Iniciar Caja"));
        break;
    default: break;
    }
}

void frmPrincipal::mnuOperaciones_Click(short indice)
{
    EjecutarEntrada([this, indice] { Operaciones(indice); });
}

void frmPrincipal::Operaciones(short indice)
{
    acceso_.bAcceso = false;
    iIntentoReporte = 0;
    // A rate left at 0 blocks only the two cash register windows below; the turn change, the
    // reports and the OP query go on without it.
    if (Estado().pnTipoCambio == 0)
        CapturaTipoCambio(this);
    switch (indice) {
    case kOpCambioTurno: CambioTurno(); break;
    case kOpCajaRegistradora:
        if (Estado().pnTipoCambio != 0)
            Abrir(Ventanas().CajaRegistradora, QStringLiteral("Caja Registradora"), this);
        break;
    case kOpCajaFull:
        if (Estado().pnTipoCambio != 0)
            Abrir(Ventanas().CajaFull, QStringLiteral("Caja Registradora (Versión Full)"), this);
        break;
    case kOpReporteX:
        if (Autorizar()) {
            if (Ventanas().ReporteX)
                Ventanas().ReporteX(*this);
            else
                OpcionNoDisponible(QStringLiteral("Reporte X"));
        }
        break;
    // No Autorizar at this point: CierreZ hands it to CerrarCaja as a function.
    case kOpReporteZ: CierreZ(); break;
    case kOpConsultaOP: Abrir(Ventanas().ConsultaOP, QStringLiteral("Consulta OP"), this); break;
    case kOpReporteX1:
        if (Autorizar()) {
            if (Ventanas().ReporteX1)
                Ventanas().ReporteX1(*this);
            else
                OpcionNoDisponible(QStringLiteral("Reporte X-1"));
        }
        break;
    case kOpReporteX1Excel:
        if (Autorizar())
            Abrir(Ventanas().ExportaX1aExcel, QStringLiteral("Reporte X-1 formato  Excel"), this);
        break;
    default: break;
    }
}

// Works in a fixed order: question, authorisation, X report of the ending turn, new turn recorded,
// synchronisation, new login. Any return inside the inner block leaves the turn in Estado()
// unchanged and the window on screen.
void frmPrincipal::CambioTurno()
{
    {
        // The X of the turn that ends and the new turn are recorded on the open turn:
        // nothing else changes the desk meanwhile (the questions included).
        const GrabacionEnCurso grabacion;
        if (!grabacion.CajaAbierta())
            return;
        // The default answer is No, so pressing Enter by habit does not change the turn.
        if (!Dialogos().PreguntaSiNo(QStringLiteral("Esta Operación Cambiará el Turno\n Desea Continuar?"),
                                     QStringLiteral("Confirmar Cambio de Turno"), IconoMensaje::Pregunta,
                                     RespuestaDefecto::No))
            return;
        if (!Autorizar())
            return;
        // The X report of the turn that ends; the turn changes whatever comes of it
        // (a report the printer failed is kept and printed on later), but for an X
        // the desk's file refused: nothing of it is kept, and the turn stays open
        // so that its X is not lost.
        bReporteRechazadoPorLaCaja = false;
        // Goes through the menu handler, which clears acceso_.bAcceso and calls Autorizar again
        // for the report. An exception in the report is shown by the inner EjecutarEntrada and
        // does not stop the turn change.
        mnuOperaciones_Click(kOpReporteX);
        // The flag was cleared just before the report, so a true value can only come from this one
        // and not from an earlier refusal.
        if (bReporteRechazadoPorLaCaja) {
            Dialogos().Mensaje(MensajeTurnoSinReporteX(Estado().psTurno.trimmed()), IconoMensaje::Exclamacion);
            return;
        }
        // Only Avanzado continues past the switch; the other two results show their message and
        // return.
        const TurnoAvanzado turno = AvanzarTurno();
        switch (turno.resultado) {
        case TurnoAvanzado::Resultado::Avanzado: break;
        case TurnoAvanzado::Resultado::CajaCerrada: RechazarCajaCerrada(); return;
        case TurnoAvanzado::Resultado::Fallo:
            Dialogos().Mensaje(MensajeTurnoNoGuardado(Estado().psTurno.trimmed(), turno.sTurno), IconoMensaje::Exclamacion);
            return;
        }
        // Changed in memory only after AvanzarTurno has reported success, so a failure leaves the
        // old turn in use.
        Estado().psTurno = turno.sTurno;
    }
    // Placed after the inner block, so grabacion is already destroyed and the desk is no longer
    // held while the synchronisation runs.
    Sincronizar(false, false, QStringLiteral("Sincronizar Datos"));
    // hide and not close: close would go through closeEvent, which ends the program.
    hide();
    // A new pass of start-up ends in a new login, which shows this window again.
    // Should it stop, nothing would be left on screen: the program ends instead.
    if (!Main())
        TerminarPrograma(1);
}

void frmPrincipal::CierreZ()
{
    // The authorisation is passed as a function, so CerrarCaja decides when, and whether, to ask
    // for it.
    CerrarCaja(*this, [this] { return Autorizar(); });
}

void frmPrincipal::Toolbar1_ButtonClick(const QString& clave)
{
    EjecutarEntrada([this, &clave] { BotonCaja(clave); });
}

void frmPrincipal::BotonCaja(const QString& clave)
{
    if (clave == QLatin1String("TipoCambio"))
        mnuMantenimiento_Click(2);
    else if (clave == QLatin1String("CajaRegistradora")) {
        // The button captures the rate on each press, unlike the menu entry. As the call below is
        // made only with a rate other than 0, Operaciones does not ask for it a second time.
        CapturaTipoCambio(this);
        if (Estado().pnTipoCambio != 0)
            mnuOperaciones_Click(kOpCajaRegistradora);
    } else if (clave == QLatin1String("CambioTurno"))
        mnuOperaciones_Click(kOpCambioTurno);
    else if (clave == QLatin1String("ReporteX"))
        mnuOperaciones_Click(kOpReporteX);
    else if (clave == QLatin1String("ReporteZ"))
        mnuOperaciones_Click(kOpReporteZ);
    else if (clave == QLatin1String("Salir"))
        TerminarPrograma(0);
    else if (clave == QLatin1String("ZFecha")) {
        if (Ventanas().ReporteZFecha)
            Ventanas().ReporteZFecha(*this, this);
        else
            OpcionNoDisponible(QStringLiteral("Z Fecha"));
    } else if (clave == QLatin1String("Z1Fecha")) {
        if (Ventanas().ReporteZ1Fecha)
            Ventanas().ReporteZ1Fecha(*this, this);
        else
            OpcionNoDisponible(QStringLiteral("Z1 Fecha"));
    } else if (clave == QLatin1String("SFecha"))
        Abrir(Ventanas().SincronizarFecha, QStringLiteral("Sincronizar"), this);
}

void frmPrincipal::closeEvent(QCloseEvent* evento)
{
    // Closing the window does not pass through EjecutarEntrada, so the waiting report is checked
    // here again; ignoring the event keeps the window open.
    if (ImpresionEnEspera()) {
        evento->ignore();
        MsgInfo(kMensajeImpresionEnCurso);
        return;
    }
    evento->accept();
    // The local database is closed before TerminarPrograma, while the program is still running.
    DBAdmin().CerrarBD(CnnLocal());
    TerminarPrograma(0);
}

} // namespace teskpos
