#include "UI/Annonce/AnnoncesParDessus.h"

#include "Plateforme/Bureau/OuvreurDeLiens.h"
#include "UI/Annonce/BanniereDeCommunication.h"
#include "UI/Annonce/PiecesDAnnonce.h"
#include "UI/Cadres/Chrome.h"
#include "UI/Cadres/EcranRacineFlottant.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtCore/QEvent>
#include <QtCore/QTimer>
#include <QtGui/QKeyEvent>
#include <QtGui/QMouseEvent>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QGraphicsBlurEffect>
#include <QtWidgets/QGraphicsDropShadowEffect>
#include <QtWidgets/QGraphicsPixmapItem>
#include <QtWidgets/QGraphicsScene>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

const GabaritDAnnonce GabaritDAnnonce::carte{24, 20, 22, 22, 11.5, 22, 12, 1.1, 30, 14,  16,
                                             20, 14, 1.55, 40, 18, 14, 13.5, 0x6B5F52, 16, 14};
const GabaritDAnnonce GabaritDAnnonce::modale{28, 28, 32, 30, 12, 32, 16, 1.06, 36, 18,  24,
                                              28, 15.5, 1.6, 48, 26, 15, 14.5, 0x4A4038, 24, 16};

namespace {

constexpr int lignesSansBorne = 1000;

QFont faceDAffichage(double taille, double resserrement) {
    QFont f = Typographie::titraille(taille);
    f.setWeight(QFont::Bold);
    f.setLetterSpacing(QFont::AbsoluteSpacing, resserrement);
    return f;
}

// Une tuile : sa valeur en grand, sa légende, sur le dégradé de son rang.
class TuileDeCarteDAnnonce final : public QWidget {
public:
    TuileDeCarteDAnnonce(const TuileDeCommunication& t, QString genre, int rang, QWidget* parent)
        : QWidget(parent), genre_(std::move(genre)), rang_(rang) {
        setObjectName(QStringLiteral("tuile:") + QString::number(rang));
        auto* l = new QVBoxLayout(this);
        l->setContentsMargins(16, 14, 16, 14);
        l->setSpacing(5);
        auto* valeur = new TexteBorne(t.valeur, faceDAffichage(20, -0.3), Annonce::couleur(Annonce::encre),
                                      lignesSansBorne, 0, this);
        auto* legende = new TexteBorne(t.legende, Typographie::texte(12.5, QFont::Normal),
                                       Annonce::couleur(Annonce::texteDeCarte), lignesSansBorne, 0, this);
        l->addWidget(valeur);
        l->addWidget(legende);
        l->addStretch(1);
        QSizePolicy p(QSizePolicy::Expanding, QSizePolicy::Preferred);
        p.setHeightForWidth(true);
        setSizePolicy(p);
    }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int w) const override { return layout()->heightForWidth(w); }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath forme;
        forme.addRoundedRect(QRectF(rect()), 18, 18);
        p.fillPath(forme, Annonce::tuile(genre_, rang_));
    }

private:
    QString genre_;
    int rang_;
};

}  // namespace

// ---- CorpsDAnnonce ----

CorpsDAnnonce::CorpsDAnnonce(CommunicationServie c, const GabaritDAnnonce& g,
                             std::function<void(const BoutonDeCommunication&)> cliquer, std::function<void()> fermer,
                             std::function<void()> reporter, QWidget* parent)
    : QWidget(parent), c_(std::move(c)), g_(g) {
    setObjectName(QStringLiteral("corpsDAnnonce"));
    setAccessibleName(c_.titre);
    QSizePolicy politique(QSizePolicy::Expanding, QSizePolicy::Preferred);
    politique.setHeightForWidth(true);
    setSizePolicy(politique);
    const QColor encre = Annonce::couleur(Annonce::encre);
    const QColor gris = Annonce::couleur(Annonce::texteDeCarte);

    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    // L'en-tête : son dégradé est peint par le corps, sous ses coins arrondis.
    entete_ = new QWidget(this);
    entete_->setObjectName(QStringLiteral("enteteDAnnonce"));
    auto* haut = new QVBoxLayout(entete_);
    haut->setContentsMargins(int(g_.enteteCote), int(g_.enteteHaut), int(g_.enteteCote), int(g_.enteteBas));
    haut->setSpacing(0);
    if (!c_.etiquette.isEmpty()) {
        etiquette_ = new EtiquetteDAnnonce(c_.etiquette, g_.etiquette, entete_);
        haut->addWidget(etiquette_, 0, Qt::AlignLeft);
        haut->addSpacing(int(g_.titreHaut));
    }
    titre_ = new TexteBorne(c_.titre, faceDAffichage(g_.titre, -0.015 * g_.titre), encre, lignesSansBorne,
                            g_.titre * (g_.titreInterligne - 1), entete_);
    titre_->setObjectName(QStringLiteral("titreDAnnonce"));
    titre_->setAccessibleName(c_.titre);
    auto* rangeeTitre = new QHBoxLayout;
    rangeeTitre->setContentsMargins(0, 0, int(g_.fermer - 6), 0);
    rangeeTitre->addWidget(titre_, 1);
    haut->addLayout(rangeeTitre);
    pile->addWidget(entete_);

    auto* corps = new QWidget(this);
    auto* bas = new QVBoxLayout(corps);
    bas->setContentsMargins(int(g_.enteteCote), int(g_.corpsHaut), int(g_.enteteCote), int(g_.corpsBas));
    bas->setSpacing(0);
    message_ = new TexteBorne(c_.message, Typographie::texte(g_.texte, QFont::Normal), gris, lignesSansBorne,
                              (g_.interligne - 1.2) * g_.texte, corps);
    message_->setObjectName(QStringLiteral("messageDAnnonce"));
    bas->addWidget(message_);
    if (c_.tuiles.size() == 2) {
        bas->addSpacing(20);
        auto* rangee = new QHBoxLayout;
        rangee->setSpacing(8);
        for (int rang = 0; rang < 2; ++rang) {
            auto* t = new TuileDeCarteDAnnonce(c_.tuiles[rang], c_.genre, rang, corps);
            tuiles_.append(t);
            rangee->addWidget(t, 1);
        }
        bas->addLayout(rangee);
    }
    const QList<BoutonDeCommunication> connus = Communications::boutonsConnus(c_);
    if (!connus.isEmpty() || reporter) {
        bas->addSpacing(int(g_.actionsHaut));
        actions_ = new QWidget(corps);
        actions_->setObjectName(QStringLiteral("actionsDAnnonce"));
        auto* rangee = new QHBoxLayout(actions_);
        rangee->setContentsMargins(0, 0, 0, 0);
        rangee->setSpacing(int(g_.actionsEcart));
        for (const BoutonDeCommunication& b : connus) {
            auto action = [cliquer, b] {
                if (cliquer)
                    cliquer(b);
            };
            QAbstractButton* bouton = nullptr;
            if (b.style == QStringLiteral("secondaire"))
                bouton = new LienDAnnonce(b.libelle, g_.lien, g_.lienCouleur, action, actions_);
            else
                bouton = new PiluleDAnnonce(b.libelle, g_.bouton, g_.boutonMarge, g_.boutonTexte, action, actions_);
            bouton->setObjectName(QStringLiteral("bouton:") + QString::number(b.rang));
            boutons_.append(bouton);
            rangee->addWidget(bouton, 0, Qt::AlignVCenter);
        }
        if (reporter && c_.reporter) {
            report_ = new LienDAnnonce(*c_.reporter, g_.lien, g_.lienCouleur, reporter, actions_);
            report_->setObjectName(QStringLiteral("reporter"));
            boutons_.append(report_);
            rangee->addWidget(report_, 0, Qt::AlignVCenter);
        }
        rangee->addStretch(1);
        bas->addWidget(actions_);
    }
    pile->addWidget(corps);

    croix_ = new FermerLAnnonce(g_.fermer, std::move(fermer), this);
    croix_->raise();
}

void CorpsDAnnonce::definirBordure(bool bordure) {
    bordure_ = bordure;
    update();
}

int CorpsDAnnonce::hauteurDeLEntete() const {
    return entete_->geometry().height();
}

int CorpsDAnnonce::heightForWidth(int largeur) const {
    return layout()->heightForWidth(largeur);
}

QSize CorpsDAnnonce::sizeHint() const {
    const int l = std::max(layout()->sizeHint().width(), 280);
    return {l, heightForWidth(l)};
}

void CorpsDAnnonce::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // Le cadre de 44 points de la croix met son cercle à `fermerRetrait` des deux bords.
    const QSize s = croix_->sizeHint();
    const double decale = g_.fermerRetrait - (s.width() - g_.fermer) / 2;
    croix_->setGeometry(int(std::lround(width() - decale - s.width())), int(std::lround(decale)), s.width(),
                        s.height());
    croix_->raise();
}

void CorpsDAnnonce::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()), g_.rayon, g_.rayon);
    p.fillPath(forme, Qt::white);
    p.save();
    p.setClipPath(forme);
    const QRectF tete(entete_->geometry());
    QLinearGradient d = Annonce::enTete(c_.genre);
    p.translate(tete.topLeft());
    p.fillRect(QRectF(QPointF(0, 0), tete.size()), d);
    p.restore();
    if (bordure_) {
        QPainterPath bord;
        bord.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), g_.rayon - 0.5, g_.rayon - 0.5);
        p.setPen(QPen(Annonce::couleur(Annonce::bordDeCarte), 1));
        p.setBrush(Qt::NoBrush);
        p.drawPath(bord);
    }
}

// ---- La couche de la modale ----

class CoucheDeModale final : public QWidget {
public:
    CoucheDeModale(QImage fond, std::function<void()> fermer, QWidget* parent)
        : QWidget(parent), fond_(std::move(fond)), fermer_(std::move(fermer)) {
        setObjectName(QStringLiteral("coucheDeModale"));
        setFocusPolicy(Qt::StrongFocus);
        cadre_ = new QWidget(this);
        cadre_->setObjectName(QStringLiteral("cadreDeModale"));
        auto* ombre = new QGraphicsDropShadowEffect(cadre_);
        ombre->setColor(Theme::avecOpacite(Annonce::couleur(Annonce::encre), 0.30));
        ombre->setBlurRadius(40);
        ombre->setOffset(0, 30);
        cadre_->setGraphicsEffect(ombre);
        auto* l = new QVBoxLayout(cadre_);
        l->setContentsMargins(0, 0, 0, 0);
    }
    void poserCorps(CorpsDAnnonce* corps) {
        corps_ = corps;
        cadre_->layout()->addWidget(corps);
        placer();
    }
    CorpsDAnnonce* corps() const { return corps_; }
    void definirFond(QImage fond) {
        fond_ = std::move(fond);
        update();
    }
    const QImage& fond() const { return fond_; }
    void placer() {
        if (!corps_)
            return;
        const int l = std::min(500, width() - 32);
        const int h = std::min(corps_->heightForWidth(l), height() - 32);
        cadre_->setGeometry((width() - l) / 2, (height() - h) / 2, l, h);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (!fond_.isNull())
            p.drawImage(QRectF(rect()), fond_);
        p.fillRect(rect(), Theme::avecOpacite(Annonce::couleur(Annonce::encre), 0.38));
    }
    void resizeEvent(QResizeEvent* e) override {
        QWidget::resizeEvent(e);
        placer();
    }
    void mousePressEvent(QMouseEvent* e) override {
        // Un clic sur le voile ferme ; le corps garde les siens.
        e->accept();
        if (cadre_->geometry().contains(e->position().toPoint()))
            return;
        if (fermer_)
            QTimer::singleShot(0, this, [f = fermer_] { f(); });
    }
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() == Qt::Key_Escape) {
            e->accept();
            if (fermer_)
                QTimer::singleShot(0, this, [f = fermer_] { f(); });
            return;
        }
        QWidget::keyPressEvent(e);
    }

private:
    QImage fond_;
    std::function<void()> fermer_;
    QWidget* cadre_;
    CorpsDAnnonce* corps_ = nullptr;
};

// ---- AnnoncesParDessus ----

AnnoncesParDessus::AnnoncesParDessus(Session& session, QWidget* hote, std::function<std::optional<bool>()> compacte,
                                     std::function<void(const QUrl&)> ouvrirLien)
    : QObject(hote), session_(&session), hote_(hote), compacte_(std::move(compacte)),
      ouvrirLien_(std::move(ouvrirLien)) {
    setObjectName(QStringLiteral("annoncesParDessus"));
    if (!ouvrirLien_)
        ouvrirLien_ = [](const QUrl& adresse) { Plateforme::OuvreurDeLiens::courant().ouvrir(adresse); };
    cadreCarte_ = new QWidget(hote);
    cadreCarte_->setObjectName(QStringLiteral("cadreDeCarte"));
    auto* l = new QVBoxLayout(cadreCarte_);
    l->setContentsMargins(0, 0, 0, 0);
    auto* ombre = new QGraphicsDropShadowEffect(cadreCarte_);
    ombre->setColor(Theme::avecOpacite(Annonce::couleur(Annonce::encre), 0.22));
    ombre->setBlurRadius(30);
    ombre->setOffset(0, 24);
    cadreCarte_->setGraphicsEffect(ombre);
    cadreCarte_->hide();
    hote->installEventFilter(this);
    connect(&session, &Session::communicationsChangees, this, &AnnoncesParDessus::suivreLaSession);
    // Les poses de « discussion ouverte au téléphone » : relues au tour suivant, une fois.
    connect(&Chrome::Annonceur::instance(), &Chrome::Annonceur::pose, this, [this](QWidget* vue) {
        if (filARelire_ || !hote_ || (vue != hote_ && !hote_->isAncestorOf(vue)))
            return;
        filARelire_ = true;
        QTimer::singleShot(0, this, &AnnoncesParDessus::suivreLeFil);
    });
    if (session.communications())
        modaleServie_ = session.communications()->modale;
    if (hote->isVisible()) {
        apparue_ = true;
        presenter(modaleServie_);
    }
    refaireLaCarte();
}

AnnoncesParDessus::~AnnoncesParDessus() = default;

std::optional<CommunicationServie> AnnoncesParDessus::carteAMontrer(
    const std::optional<CommunicationServie>& presentee, const Session::OptionCommunications& communications,
    std::optional<bool> compacte, bool filOuvert) {
    if (presentee || !communications || !communications->carte)
        return std::nullopt;
    if (compacte == false)
        return communications->carte;
    if (filOuvert)
        return std::nullopt;
    return communications->carte;
}

std::optional<CommunicationServie> AnnoncesParDessus::carteAMontrer() const {
    if (!session_)
        return std::nullopt;
    return carteAMontrer(presentee_, session_->communications(), compacte_ ? compacte_() : std::nullopt, filOuvert_);
}

CorpsDAnnonce* AnnoncesParDessus::carte() const {
    return carte_;
}

CorpsDAnnonce* AnnoncesParDessus::modale() const {
    return couche_ ? couche_->corps() : nullptr;
}

QWidget* AnnoncesParDessus::coucheDeModale() const {
    return couche_;
}

void AnnoncesParDessus::suivreLaSession() {
    std::optional<CommunicationServie> servie;
    if (session_ && session_->communications())
        servie = session_->communications()->modale;
    if (servie != modaleServie_) {
        modaleServie_ = servie;
        if (servie && !presentee_ && apparue_)
            presenter(servie);
    }
    refaireLaCarte();
}

void AnnoncesParDessus::suivreLeFil() {
    filARelire_ = false;
    if (!hote_)
        return;
    const bool ouvert = FilOuvertAuTelephone::combine(hote_);
    if (ouvert == filOuvert_)
        return;
    filOuvert_ = ouvert;
    refaireLaCarte();
}

void AnnoncesParDessus::cliquer(const CommunicationServie& c, const BoutonDeCommunication& b) const {
    ExecuteurDeCommunication{session_.data(), ouvrirLien_}.cliquer(c, b);
}

void AnnoncesParDessus::presenter(std::optional<CommunicationServie> m) {
    if (couche_) {
        couche_->hide();
        couche_->deleteLater();
        couche_ = nullptr;
    }
    presentee_ = std::move(m);
    if (presentee_ && hote_) {
        const CommunicationServie c = *presentee_;
        // L'image de la fenêtre sans la carte, floutée de 3 points.
        cadreCarte_->hide();
        const QImage flou = flouter(hote_->grab().toImage(), 3);
        QPointer<AnnoncesParDessus> moi(this);
        couche_ = new CoucheDeModale(flou,
                                     [moi, c] {
                                         if (moi)
                                             moi->fermer(c);
                                     },
                                     hote_);
        auto* corps = new CorpsDAnnonce(
            c, GabaritDAnnonce::modale,
            [moi, c](const BoutonDeCommunication& b) {
                if (!moi)
                    return;
                // La modale part avant que le lien ne s'ouvre ou que la destination ne se pose.
                moi->presenter(std::nullopt);
                moi->cliquer(c, b);
            },
            [moi, c] {
                if (moi)
                    moi->fermer(c);
            },
            {});
        corps->setObjectName(QStringLiteral("modale"));
        couche_->poserCorps(corps);
        couche_->setGeometry(hote_->rect());
        couche_->show();
        couche_->raise();
        couche_->setFocus(Qt::OtherFocusReason);
        if (session_)
            session_->communicationAffichee(c);
    }
    refaireLaCarte();
}

void AnnoncesParDessus::fermer(const CommunicationServie& m) {
    if (!presentee_ || presentee_->id != m.id)
        return;
    presenter(std::nullopt);
    if (session_)
        session_->fermerLaCommunication(m);
}

void AnnoncesParDessus::refaireLaCarte() {
    const std::optional<CommunicationServie> c = carteAMontrer();
    if (carte_ && c && carte_->communication() == *c) {
        cadreCarte_->setVisible(true);
        placer();
        return;
    }
    if (carte_) {
        carte_->hide();
        carte_->deleteLater();
        carte_ = nullptr;
    }
    if (!c) {
        cadreCarte_->hide();
        return;
    }
    QPointer<Session> s = session_;
    QPointer<AnnoncesParDessus> moi(this);
    const CommunicationServie montree = *c;
    carte_ = new CorpsDAnnonce(
        montree, GabaritDAnnonce::carte,
        [moi, montree](const BoutonDeCommunication& b) {
            if (moi)
                moi->cliquer(montree, b);
        },
        [s, montree] {
            if (s)
                s->fermerLaCommunication(montree);
        },
        [s, montree] {
            if (s)
                s->reporterLaCommunication(montree);
        },
        cadreCarte_);
    carte_->setObjectName(QStringLiteral("carte"));
    carte_->definirBordure(true);
    cadreCarte_->layout()->addWidget(carte_);
    cadreCarte_->show();
    placer();
    if (session_ && hote_ && hote_->isVisible())
        session_->communicationAffichee(montree);
}

void AnnoncesParDessus::suivreLaLargeur() {
    refaireLaCarte();
    placer();
}

void AnnoncesParDessus::placer() {
    if (!hote_)
        return;
    if (couche_) {
        couche_->setGeometry(hote_->rect());
        couche_->raise();
    }
    if (!carte_)
        return;
    const bool reguliere = compacte_ && compacte_() == false;
    const int cote = reguliere ? 24 : 16;
    const int dessous = reguliere ? 96 : 78;
    const int l = std::max(0, std::min(350, hote_->width() - 2 * cote));
    const int h = carte_->heightForWidth(l);
    const int x = reguliere ? hote_->width() - cote - l : (hote_->width() - l) / 2;
    cadreCarte_->setGeometry(x, hote_->height() - dessous - h, l, h);
    cadreCarte_->raise();
    if (couche_)
        couche_->raise();
}

bool AnnoncesParDessus::eventFilter(QObject* objet, QEvent* evenement) {
    if (objet == hote_) {
        switch (evenement->type()) {
        case QEvent::Resize:
            refaireLaCarte();
            placer();
            // L'hôte remonte ensuite ses propres couches : les annonces repassent dessus.
            QTimer::singleShot(0, this, &AnnoncesParDessus::placer);
            if (couche_ && !couche_->fond().isNull()) {
                // L'image floutée suit la taille : refaite sans les couches.
                couche_->hide();
                cadreCarte_->hide();
                couche_->definirFond(flouter(hote_->grab().toImage(), 3));
                couche_->show();
                couche_->setFocus(Qt::OtherFocusReason);
            }
            break;
        case QEvent::Show:
            if (!apparue_) {
                apparue_ = true;
                if (!presentee_)
                    presenter(modaleServie_);
            }
            refaireLaCarte();
            break;
        case QEvent::ChildAdded:
            // Un enfant posé après nous ne couvre pas les annonces.
            QTimer::singleShot(0, this, &AnnoncesParDessus::placer);
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(objet, evenement);
}

QImage AnnoncesParDessus::flouter(const QImage& image, double rayon) {
    if (image.isNull() || rayon <= 0)
        return image;
    QGraphicsScene scene;
    auto* item = new QGraphicsPixmapItem(QPixmap::fromImage(image));
    auto* flou = new QGraphicsBlurEffect;
    flou->setBlurRadius(rayon * image.devicePixelRatio());
    flou->setBlurHints(QGraphicsBlurEffect::QualityHint);
    item->setGraphicsEffect(flou);
    scene.addItem(item);
    QImage rendu(image.size(), QImage::Format_ARGB32_Premultiplied);
    rendu.fill(Qt::transparent);
    {
        QPainter p(&rendu);
        scene.render(&p, QRectF(rendu.rect()), QRectF(image.rect()));
    }
    rendu.setDevicePixelRatio(image.devicePixelRatio());
    return rendu;
}
