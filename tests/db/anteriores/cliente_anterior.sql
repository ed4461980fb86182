-- The customer database whose accruals are known by customer, site and document.
-- Made by the program at commit cc839983d7 ("Current accounts: each document's payment sums kept by the back office; the desk orders th"):
-- db/customer/schema.sql, as they stood then, one after the other. A test fixture: kept as it was.

-- TeskPos customer (loyalty) database ("cliente"), PostgreSQL 15.
--
-- Shared by the desks of both sites: customers, their loyalty cards, the points
-- and tickets they earn and redeem, the loyalty rule, the sites, the kinds of
-- transaction, the location lists, the birthday celebrations and the settings
-- of the customer photo.
--
-- Customers and cards are identified per site: a customer by (cClieCode,
-- IdLocal), a card by (nTarjNumb, IdLocal). New keys are the largest of the
-- site (or of the customer) plus one, made by the program.
-- Identifiers are written without quotes (PostgreSQL folds them to lower case).
-- Kinds: codes and counts -> integer, flags -> smallint (0 / 1, compared with
-- numbers), amounts -> numeric, dates -> timestamp(0).

SET client_min_messages = warning;

-- The sites. Activo = 1 marks the site proposed for a new customer.
CREATE TABLE local (
    idlocal         integer      PRIMARY KEY,
    dsclocal        varchar(50)  NOT NULL DEFAULT '',
    Activo          smallint     NOT NULL DEFAULT 0
);

-- Kinds of transaction (the kind of a customer's last transaction).
CREATE TABLE Transaccion (
    cTranCode       integer      PRIMARY KEY,
    sTranDesc       varchar(50)  NOT NULL DEFAULT ''
);

-- Departments, provinces and districts. A department has cProvCode = 0 and
-- cDistCode = 0; a province has cDistCode = 0; the row 999 / 999 / 999 stands
-- for a place typed by hand and is offered at every level.
CREATE TABLE Localidad (
    cDepaCode       integer      NOT NULL,
    cProvCode       integer      NOT NULL DEFAULT 0,
    cDistCode       integer      NOT NULL DEFAULT 0,
    sLocaName       varchar(60)  NOT NULL DEFAULT '',
    PRIMARY KEY (cDepaCode, cProvCode, cDistCode)
);
CREATE INDEX ix_localidad_nombre ON Localidad (sLocaName);

-- Customers. iTipo: 1 PN (points shown on the tickets), 2 Colegios, 3 Empresas.
-- nPuntCant is the points balance; bFlagSincro = 0 marks a row changed by the
-- customer window. The text columns are as wide as the customer window's boxes
-- (address 255, place names typed by hand 80, telephones 50, e-mail 80).
CREATE TABLE Cliente (
    cClieCode       integer      NOT NULL,
    IdLocal         integer      NOT NULL REFERENCES local (idlocal),
    sClieApel       varchar(50)  NOT NULL DEFAULT '',
    sClieName       varchar(50)  NOT NULL DEFAULT '',
    sClieAddr       varchar(255) NOT NULL DEFAULT '',
    cDepaCode       integer      NOT NULL DEFAULT 0,
    cProvCode       integer      NOT NULL DEFAULT 0,
    cDistCode       integer      NOT NULL DEFAULT 0,
    sDepaDesc       varchar(80)  NOT NULL DEFAULT '',
    sProvDesc       varchar(80)  NOT NULL DEFAULT '',
    sDistDesc       varchar(80)  NOT NULL DEFAULT '',
    sClieTelf       varchar(50)  NOT NULL DEFAULT '',
    sClieMail       varchar(80)  NOT NULL DEFAULT '',
    dNacmDate       timestamp(0),
    dUltTDate       timestamp(0),
    cTranCode       integer      NOT NULL DEFAULT 1,
    sClieRout       varchar(255) NOT NULL DEFAULT '',
    iTipo           integer      NOT NULL DEFAULT 1,
    nPuntCant       integer      NOT NULL DEFAULT 0,
    nTickCant       integer      NOT NULL DEFAULT 0,
    bFlagSincro     smallint     NOT NULL DEFAULT 0,
    PRIMARY KEY (cClieCode, IdLocal)
);
CREATE INDEX ix_cliente_local ON Cliente (IdLocal, cClieCode);
CREATE INDEX ix_cliente_apellidos ON Cliente (sClieApel);

-- Loyalty cards: eight-digit numbers, per site. A card is usable while
-- cTarjActi = 1 and its dCaduDate (by day) is not before today. dCaduDate is one
-- year after dEmisDate less one day; a card inserted without it gets it here.
CREATE TABLE Tarjeta (
    nTarjNumb       varchar(8)   NOT NULL,
    IdLocal         integer      NOT NULL,
    cClieCode       integer      NOT NULL,
    cTarjActi       smallint     NOT NULL DEFAULT 1,
    dEmisDate       timestamp(0),
    dCaduDate       timestamp(0),
    sUserDesc       varchar(30)  NOT NULL DEFAULT '',
    dUltOper        timestamp(0),
    nUltOper        smallint,
    bFlagSincro     smallint     NOT NULL DEFAULT 0,
    PRIMARY KEY (nTarjNumb, IdLocal),
    FOREIGN KEY (cClieCode, IdLocal) REFERENCES Cliente (cClieCode, IdLocal) ON DELETE CASCADE
);
CREATE INDEX ix_tarjeta_cliente ON Tarjeta (cClieCode, IdLocal);

CREATE OR REPLACE FUNCTION fn_caducidad_tarjeta() RETURNS trigger
LANGUAGE plpgsql AS $$
BEGIN
    IF NEW.dCaduDate IS NULL AND NEW.dEmisDate IS NOT NULL THEN
        NEW.dCaduDate := NEW.dEmisDate + interval '1 year' - interval '1 day';
    END IF;
    RETURN NEW;
END;
$$;
CREATE TRIGGER tg_tarjeta_caducidad BEFORE INSERT ON Tarjeta
    FOR EACH ROW EXECUTE FUNCTION fn_caducidad_tarjeta();

-- Points earned, one row per accrual; cAcumCode numbers the accruals of the
-- customer. dExtoDate is set when the accrual is reversed; cAjusFlag = 1 marks
-- an adjustment.
CREATE TABLE Acumulacion_Punto (
    cClieCode       integer      NOT NULL,
    IdLocal         integer      NOT NULL,
    cAcumCode       integer      NOT NULL,
    nTarjNumb       varchar(8)   NOT NULL DEFAULT '',
    nAcumImpo       numeric(14,2) NOT NULL DEFAULT 0,
    nPuntCant       integer      NOT NULL DEFAULT 0,
    sUserDesc       varchar(30)  NOT NULL DEFAULT '',
    dAcumDate       timestamp(0),
    cDocTipo        varchar(2)   NOT NULL DEFAULT '',
    cDocSerie       varchar(10)  NOT NULL DEFAULT '',
    cDocCodigo      integer,
    dExtoDate       timestamp(0),
    cAjusFlag       smallint     NOT NULL DEFAULT 0,
    PRIMARY KEY (cClieCode, IdLocal, cAcumCode)
);
CREATE INDEX ix_acumulacion_punto_documento ON Acumulacion_Punto (cDocTipo, cDocSerie, cDocCodigo);
-- A sale's document earns its customer's points once: the desks' queue looks for
-- the document before sending an accrual, and this index refuses a second one
-- (adjustments, cAjusFlag = 1, are not bound by it).
CREATE UNIQUE INDEX ux_acumulacion_punto_documento
    ON Acumulacion_Punto (cClieCode, IdLocal, cDocTipo, cDocSerie, cDocCodigo)
    WHERE cDocCodigo IS NOT NULL AND cAjusFlag <> 1;
CREATE INDEX ix_acumulacion_punto_fecha ON Acumulacion_Punto (cClieCode, IdLocal, dAcumDate);

-- Points taken back by the void of a document: one row per customer, site and
-- document, written in the transaction that lowers the balance, so that a
-- reversal done again takes nothing more.
CREATE TABLE Extorno_Punto (
    cClieCode       integer      NOT NULL,
    IdLocal         integer      NOT NULL,
    cDocTipo        varchar(2)   NOT NULL,
    cDocSerie       varchar(10)  NOT NULL,
    cDocCodigo      integer      NOT NULL,
    nPuntCant       integer      NOT NULL DEFAULT 0,
    dExtoDate       timestamp(0) NOT NULL DEFAULT now(),
    PRIMARY KEY (cClieCode, IdLocal, cDocTipo, cDocSerie, cDocCodigo)
);

-- Tickets earned and adjusted.
CREATE TABLE Acumulacion_Ticket (
    cClieCode       integer      NOT NULL,
    IdLocal         integer      NOT NULL,
    cAcumCode       integer      NOT NULL,
    nTarjNumb       varchar(8)   NOT NULL DEFAULT '',
    nTickCant       integer      NOT NULL DEFAULT 0,
    sUserDesc       varchar(30)  NOT NULL DEFAULT '',
    dAcumDate       timestamp(0),
    cDocTipo        varchar(2)   NOT NULL DEFAULT '',
    cDocSerie       varchar(10)  NOT NULL DEFAULT '',
    cDocCodigo      integer,
    dExtoDate       timestamp(0),
    cAjusFlag       smallint     NOT NULL DEFAULT 0,
    PRIMARY KEY (cClieCode, IdLocal, cAcumCode)
);
CREATE INDEX ix_acumulacion_ticket_fecha ON Acumulacion_Ticket (cClieCode, IdLocal, dAcumDate);

-- Points redeemed.
CREATE TABLE Canje_Punto (
    cClieCode       integer      NOT NULL,
    IdLocal         integer      NOT NULL,
    cCanjCode       integer      NOT NULL,
    nTarjNumb       varchar(8)   NOT NULL DEFAULT '',
    nPuntCant       integer      NOT NULL DEFAULT 0,
    sUserDesc       varchar(30)  NOT NULL DEFAULT '',
    dCanjDate       timestamp(0),
    sCanjGlosa      varchar(200) NOT NULL DEFAULT '',
    dExtoDate       timestamp(0),
    PRIMARY KEY (cClieCode, IdLocal, cCanjCode)
);
CREATE INDEX ix_canje_punto_fecha ON Canje_Punto (cClieCode, IdLocal, dCanjDate);

-- Tickets redeemed.
CREATE TABLE Canje_Ticket (
    cClieCode       integer      NOT NULL,
    IdLocal         integer      NOT NULL,
    cCanjCode       integer      NOT NULL,
    nTarjNumb       varchar(8)   NOT NULL DEFAULT '',
    nTickCant       integer      NOT NULL DEFAULT 0,
    sUserDesc       varchar(30)  NOT NULL DEFAULT '',
    dCanjDate       timestamp(0),
    sCanjGlosa      varchar(200) NOT NULL DEFAULT '',
    dExtoDate       timestamp(0),
    PRIMARY KEY (cClieCode, IdLocal, cCanjCode)
);
CREATE INDEX ix_canje_ticket_fecha ON Canje_Ticket (cClieCode, IdLocal, dCanjDate);

-- The loyalty rule, a single row: a sale of amount A earns
-- Int(A / nPuntImpo) * nPuntCant points; nImpoMaxi is kept with it.
CREATE TABLE Regla_Punto (
    nImpoMaxi       integer      NOT NULL DEFAULT 0,
    nPuntImpo       integer      NOT NULL CHECK (nPuntImpo > 0),
    nPuntCant       integer      NOT NULL DEFAULT 0
);
CREATE UNIQUE INDEX ux_regla_punto_unica ON Regla_Punto ((true));

-- Birthday celebrations of a customer; nMoneda 1 soles, 2 dollars (0 is read as
-- soles).
CREATE TABLE Cumpleaños (
    cClieCode       integer      NOT NULL,
    IdLocal         integer      NOT NULL,
    nIdcump         integer      NOT NULL,
    dCelebCump      timestamp(0),
    cDescCump       varchar(200) NOT NULL DEFAULT '',
    nImportCump     numeric(14,2) NOT NULL DEFAULT 0,
    nMoneda         smallint     NOT NULL DEFAULT 1,
    PRIMARY KEY (cClieCode, IdLocal, nIdcump),
    FOREIGN KEY (cClieCode, IdLocal) REFERENCES Cliente (cClieCode, IdLocal) ON DELETE CASCADE
);

-- Settings of the customer photo, a single row: the camera program (window
-- title and path), the number of the last photo, file prefix and extension.
CREATE TABLE Configuracion (
    sWebCName       varchar(100) NOT NULL DEFAULT '',
    sWebCRout       varchar(255) NOT NULL DEFAULT '',
    nUFotNumb       integer      NOT NULL DEFAULT 0,
    sFotoPref       varchar(20)  NOT NULL DEFAULT '',
    sFotoExte       varchar(10)  NOT NULL DEFAULT ''
);
CREATE UNIQUE INDEX ux_configuracion_unica ON Configuracion ((true));


-- ===================================================================
-- Reference rows
-- ===================================================================

-- Site 1 is proposed for new customers.
INSERT INTO local (idlocal, dsclocal, Activo) VALUES
(1, 'Sur', 1),
(2, 'Norte', 0);

-- A new customer is registered with kind 1.
INSERT INTO Transaccion (cTranCode, sTranDesc) VALUES
(1, 'REGISTRO'),
(2, 'COMPRA'),
(3, 'CANJE'),
(4, 'ANULACION');

-- The place typed by hand, offered in every list.
INSERT INTO Localidad (cDepaCode, cProvCode, cDistCode, sLocaName) VALUES
(999, 999, 999, 'OTRO');

