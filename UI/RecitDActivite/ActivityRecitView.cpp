#include "UI/RecitDActivite/ActivityRecitView.h"

#include "UI/Composants/Animateur.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QFontMetricsF>
#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace RecitDActivite {

namespace {

constexpr double cote = 14;
constexpr double attenue = 0.7;

QFont police(QFont::Weight poids = QFont::Normal, Typographie::Dessin dessin = Typographie::Dessin::defaut) {
    return Typographie::texte(14, poids, dessin);
}

// Un texte du récit, replié sur la largeur, dans ce rôle à cette opacité.
Texte* ecrit(const QString& t, Role role, double opacite, QWidget* parent, QFont f = police()) {
    auto* x = new Texte(t, f, role, parent);
    x->setWordWrap(true);
    x->definirOpacite(opacite);
    x->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    x->setSizePolicy(sp);
    return x;
}

QVBoxLayout* pile(QWidget* vue, int espace) {
    auto* l = new QVBoxLayout(vue);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    return l;
}

QHBoxLayout* rangee(QWidget* vue, int espace) {
    auto* l = new QHBoxLayout(vue);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(espace);
    l->setAlignment(Qt::AlignTop);
    return l;
}

QString joindre(const QStringList& parts) {
    return parts.join(u" · "_qs);
}

// L'interligne du fil : des lignes de 22,75 points pour un texte de 14, à l'échelle du texte.
qreal interligneDuFil(const QFont& f) {
    const qreal ligne = 22.75 * QFontInfo(f).pixelSize() / 14.0;
    return std::max<qreal>(0.01, ligne - QFontMetricsF(f).lineSpacing());
}

}  // namespace

// Le chevron d'un en-tête : tourné de `angle` degrés autour de son centre.
class ChevronDuGeste final : public QWidget {
public:
    explicit ChevronDuGeste(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFixedSize(int(cote), int(std::ceil(cote + decalageDePremiereLigne())));
    }
    void definirAngle(double a) {
        angle_ = a;
        update();
    }
    double angle() const { return angle_; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(cote / 2, decalageDePremiereLigne() + cote / 2);
        p.translate(centre);
        p.rotate(angle_);
        PictoVue::dessiner(p, Picto::chevronDroit, QPointF(-cote / 2, -cote / 2), cote,
                           Theme::avecOpacite(Theme::couleur(&Palette::encre, this), 0.4));
    }

private:
    double angle_ = 0;
};

// La marque d'une étape, dessinée selon son statut.
class MarqueDEtape final : public QWidget {
public:
    MarqueDEtape(PlanView::Marque m, QWidget* parent) : QWidget(parent), marque_(m) {
        setFixedSize(int(cote), int(std::ceil(cote + m.decalage)));
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor encre = Theme::couleur(&Palette::encre, this);
        const QRectF carre(0, marque_.decalage, cote, cote);
        switch (marque_.forme) {
        case PlanView::Marque::Forme::coche:
            PictoVue::dessiner(p, Picto::coche, carre.topLeft(), cote, Theme::avecOpacite(encre, attenue));
            break;
        case PlanView::Marque::Forme::disque:
            p.setPen(Qt::NoPen);
            p.setBrush(encre);
            p.drawEllipse(carre.center(), 3.5, 3.5);
            break;
        case PlanView::Marque::Forme::anneau:
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(Theme::avecOpacite(encre, 0.4), 1.2));
            // Le trait de 1,2 point tenu dans le cercle de 10.
            p.drawEllipse(carre.center(), 5 - 0.6, 5 - 0.6);
            break;
        }
    }

private:
    PlanView::Marque marque_;
};

Picto pictoDuGeste(const QString& kind) {
    if (kind == u"recherche")
        return Picto::loupe;
    if (kind == u"lecture")
        return Picto::couches;
    if (kind == u"ecriture")
        return Picto::crayonLigne;
    if (kind == u"calcul")
        return Picto::sigma;
    if (kind == u"delegation")
        return Picto::robot;
    return Picto::point;
}

double decalageDePremiereLigne() {
    return std::max(0.0, (QFontMetricsF(police()).lineSpacing() - cote) / 2);
}

// ---- PictoDeLigne ----

PictoDeLigne::PictoDeLigne(Picto picto, bool erreur, QWidget* parent)
    : QWidget(parent), picto_(picto), erreur_(erreur) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

Picto PictoDeLigne::pictoMontre() const {
    return erreur_ ? Picto::alerte : picto_;
}

void PictoDeLigne::definirOpacite(double opacite) {
    opacite_ = opacite;
    update();
}

QColor PictoDeLigne::couleur() const {
    return erreur_ ? Theme::couleur(&Palette::destructif, this)
                   : Theme::avecOpacite(Theme::couleur(&Palette::encre, this), attenue);
}

QSize PictoDeLigne::sizeHint() const {
    return {int(cote), int(std::ceil(cote + decalageDePremiereLigne()))};
}

void PictoDeLigne::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(opacite_);
    PictoVue::dessiner(p, pictoMontre(), QPointF(0, decalageDePremiereLigne()), cote, couleur());
}

// ---- LigneDeGeste ----

QString LigneDeGeste::texteDe(const ActivityItem& item) {
    return item.line.value_or(item.action);
}

LigneDeGeste::LigneDeGeste(const ActivityItem& item, QWidget* parent) : QWidget(parent) {
    const bool erreur = item.error.value_or(false);
    auto* l = rangee(this, 6);
    l->setContentsMargins(0, 2, 0, 2);
    picto_ = new PictoDeLigne(pictoDuGeste(item.kind), erreur, this);
    texte_ = ecrit(texteDe(item), erreur ? &Palette::destructif : &Palette::encre, erreur ? 1 : attenue, this);
    l->addWidget(picto_, 0, Qt::AlignTop);
    l->addWidget(texte_, 1);
    setMinimumHeight(24 + 4);
    setAccessibleName(texteDe(item));
}

// ---- Resultat ----

QString Resultat::premiereLigne(const QString& titre, const QString& meta) {
    return meta.isEmpty() ? titre : titre + u" · "_qs + meta;
}

Resultat::Resultat(const QString& titre, const QString& meta, const std::optional<QString>& extrait,
                   QWidget* parent)
    : QWidget(parent) {
    auto* l = pile(this, 2);
    titre_ = ecrit(premiereLigne(titre, meta), &Palette::encre, attenue, this);
    l->addWidget(titre_);
    if (extrait) {
        extrait_ = ecrit(*extrait, &Palette::encre, attenue, this);
        l->addWidget(extrait_);
    }
}

Resultat* Resultat::duWeb(const ActivityItem::WebResult& r, QWidget* parent) {
    QStringList meta;
    if (!r.host.isEmpty())
        meta << r.host;
    if (r.date)
        meta << *r.date;
    return new Resultat(r.title.value_or(r.url), joindre(meta), r.snippet, parent);
}

Resultat* Resultat::deLaBase(const ActivityItem::KbResult& r, QWidget* parent) {
    QStringList meta;
    if (r.date)
        meta << *r.date;
    if (r.reference)
        meta << *r.reference;
    const QString titre = r.document ? *r.document : r.reference ? *r.reference : u"Document"_qs;
    return new Resultat(titre, joindre(meta), r.extrait, parent);
}

// ---- BoiteDeBloc ----

BoiteDeBloc::BoiteDeBloc(const ActivityItem::Block& bloc, QWidget* parent) : QWidget(parent) {
    const bool mono = bloc.mono.value_or(false);
    defilement_ = new QScrollArea(this);
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setWidgetResizable(true);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    defilement_->viewport()->setAutoFillBackground(false);
    defilement_->setStyleSheet(u"QScrollArea { background: transparent; }"_qs);
    Theme::poserFilDeDefilement(defilement_->verticalScrollBar());
    texte_ = ecrit(bloc.text, &Palette::encre, mono ? 1 : attenue, nullptr,
                   police(QFont::Normal, mono ? Typographie::Dessin::chasseFixe : Typographie::Dessin::defaut));
    texte_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    defilement_->setWidget(texte_);
    // La zone pose un fond sous ce qu'elle reçoit : la boîte peint le sien.
    texte_->setAutoFillBackground(false);
    QSizePolicy sp(QSizePolicy::Expanding, QSizePolicy::Preferred);
    sp.setHeightForWidth(true);
    setSizePolicy(sp);
}

int BoiteDeBloc::heightForWidth(int largeur) const {
    const int interieur = std::max(1, largeur - 2 * retrait);
    return std::min(texte_->heightForWidth(interieur) + 2 * retrait, hauteurMax);
}

QSize BoiteDeBloc::sizeHint() const {
    const int l = std::max(width(), 200);
    return {l, heightForWidth(l)};
}

QSize BoiteDeBloc::minimumSizeHint() const {
    return {2 * retrait + 20, 0};
}

void BoiteDeBloc::resizeEvent(QResizeEvent*) {
    defilement_->setGeometry(rect().adjusted(retrait, retrait, -retrait, -retrait));
}

void BoiteDeBloc::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::champ, this), 0.4));
    p.setPen(QPen(Theme::couleur(&Palette::bordure, this), 1));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
}

// ---- DetailDuGeste ----

std::optional<QString> DetailDuGeste::ligneDesSites(const ActivityItem::Sites& sites) {
    if (sites.list.isEmpty())
        return std::nullopt;
    QStringList hotes;
    for (const auto& s : sites.list)
        hotes << s.host;
    QString ligne = joindre(hotes);
    if (sites.rest >= 1)
        ligne += u" +"_qs + QString::number(sites.rest);
    return ligne;
}

DetailDuGeste::DetailDuGeste(const ActivityItem& item, QWidget* parent) : QWidget(parent) {
    auto* l = pile(this, 6);
    l->setContentsMargins(0, 4, 0, 0);
    for (const auto& param : item.params) {
        auto* ligne = new QWidget(this);
        auto* r = rangee(ligne, 0);
        auto* cle = ecrit(param.label + u" : "_qs, &Palette::encre, attenue, ligne);
        // Le libellé garde sa largeur tant qu'elle tient ; au-delà, il passe à la ligne.
        QSizePolicy sp(QSizePolicy::Preferred, QSizePolicy::Preferred);
        sp.setHeightForWidth(true);
        cle->setSizePolicy(sp);
        r->addWidget(cle, 0, Qt::AlignTop);
        r->addWidget(ecrit(param.value, &Palette::encre, attenue, ligne, police(QFont::Medium)), 1);
        ligne->setAccessibleName(param.label + u" : "_qs + param.value);
        l->addWidget(ligne);
    }
    if (item.web)
        for (const auto& r : *item.web)
            l->addWidget(Resultat::duWeb(r, this));
    if (item.kb)
        for (const auto& r : *item.kb)
            l->addWidget(Resultat::deLaBase(r, this));
    for (const auto& bloc : item.blocks) {
        auto* b = new QWidget(this);
        auto* pb = pile(b, 2);
        pb->addWidget(ecrit(bloc.label, &Palette::encre, attenue, b));
        pb->addWidget(new BoiteDeBloc(bloc, b));
        l->addWidget(b);
    }
    if (item.sites)
        if (const auto ligne = ligneDesSites(*item.sites))
            l->addWidget(ecrit(*ligne, &Palette::encre, attenue, this));
    vide_ = l->count() == 0;
}

// ---- EnteteDuGeste ----

EnteteDuGeste::EnteteDuGeste(Picto picto, bool erreur, const QString& libelle, QWidget* parent)
    : BoutonBase(parent), rotation_(new Animateur(0, this)) {
    BoutonQuorel::habiller(this);
    auto* l = rangee(this, 6);
    l->setContentsMargins(0, 2, 0, 2);
    picto_ = new PictoDeLigne(picto, erreur, this);
    texte_ = ecrit(libelle, erreur ? &Palette::destructif : &Palette::encre, erreur ? 1 : attenue, this);
    texte_->setAttribute(Qt::WA_TransparentForMouseEvents);
    chevron_ = new ChevronDuGeste(this);
    l->addWidget(picto_, 0, Qt::AlignTop);
    l->addWidget(texte_, 1);
    l->addWidget(chevron_, 0, Qt::AlignTop);
    setMinimumHeight(24 + 4);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    setText(libelle);
    setAccessibleName(libelle);
    connect(rotation_, &Animateur::change, chevron_, &ChevronDuGeste::definirAngle);
    montrerOuvert(false);
}

void EnteteDuGeste::montrerOuvert(bool ouvert) {
    setAccessibleDescription(ouvert ? u"Replier le détail"_qs : u"Déplier le détail"_qs);
    rotation_->viser(ouvert ? 90 : 0, Theme::mouvementReduit() ? 0 : 500);
}

double EnteteDuGeste::angleDuChevron() const {
    return chevron_->angle();
}

void EnteteDuGeste::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF cadre = QRectF(rect());
    if (survole() && isEnabled()) {
        p.setPen(Qt::NoPen);
        p.setBrush(Theme::avecOpacite(Theme::couleur(&Palette::champ, this), 0.5));
        p.drawRoundedRect(cadre, 4, 4);
    }
    dessinerFocus(p, cadre, 4);
}

// ---- GesteDuRecit ----

bool GesteDuRecit::aDuDetail(const ActivityGesture& geste) {
    return std::any_of(geste.items.begin(), geste.items.end(),
                       [](const ActivityItem& i) { return !i.params.isEmpty() || !i.blocks.isEmpty(); });
}

QString GesteDuRecit::libelleDeLEntete(const ActivityGesture& geste) {
    if (geste.label)
        return *geste.label;
    return geste.items.isEmpty() ? QString() : LigneDeGeste::texteDe(geste.items.first());
}

GesteDuRecit::GesteDuRecit(ActivityGesture geste, QWidget* parent) : QWidget(parent), geste_(std::move(geste)) {
    auto* l = pile(this, 2);
    if (geste_.items.isEmpty())
        return;
    if (geste_.items.size() == 1 && !aDuDetail(geste_)) {
        ligne_ = new LigneDeGeste(geste_.items.first(), this);
        l->addWidget(ligne_);
        return;
    }
    entete_ = new EnteteDuGeste(pictoDuGeste(geste_.items.first().kind), geste_.error.value_or(false),
                                libelleDeLEntete(geste_), this);
    l->addWidget(entete_);
    connect(entete_, &QAbstractButton::clicked, this, &GesteDuRecit::basculer);
}

void GesteDuRecit::basculer() {
    if (!entete_)
        return;
    ouvert_ = !ouvert_;
    entete_->montrerOuvert(ouvert_);
    if (ouvert_ && !liste_)
        remplirLaListe();
    if (liste_)
        liste_->setVisible(ouvert_);
}

namespace {
// La liste dépliée : en retrait de 14 points, un filet de `bordure` le long de son bord.
class ListeDuGeste final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(QRectF(0, 0, 1, height()), Theme::couleur(&Palette::bordure, this));
    }
};
}  // namespace

void GesteDuRecit::remplirLaListe() {
    liste_ = new ListeDuGeste(this);
    auto* l = pile(liste_, 8);
    l->setContentsMargins(14, 0, 0, 0);
    const bool lignes = geste_.label.has_value();
    for (const auto& item : geste_.items) {
        auto* element = new QWidget(liste_);
        auto* pe = pile(element, 0);
        if (lignes)
            pe->addWidget(new LigneDeGeste(item, element));
        auto* detail = new DetailDuGeste(item, element);
        if (detail->vide())
            delete detail;
        else
            pe->addWidget(detail);
        if (pe->count() == 0) {
            delete element;
            continue;
        }
        l->addWidget(element);
    }
    static_cast<QVBoxLayout*>(layout())->addWidget(liste_);
}

// ---- PlanView ----

PlanView::Marque PlanView::marque(const QString& status) {
    const double d = decalageDePremiereLigne();
    if (status == u"done")
        return {Marque::Forme::coche, attenue, u"fait"_qs, d};
    if (status == u"in_progress")
        return {Marque::Forme::disque, 1, u"en cours"_qs, d};
    return {Marque::Forme::anneau, 1, u"à faire"_qs, d};
}

QString PlanView::ligneDuPlan(const ActivityPlan& plan) {
    return QString::asprintf("Plan · %lld sur %lld", static_cast<long long>(plan.done),
                             static_cast<long long>(plan.total));
}

PlanView::PlanView(const ActivityPlan& plan, QWidget* parent) : QWidget(parent) {
    auto* l = pile(this, 4);
    ligne_ = ecrit(ligneDuPlan(plan), &Palette::encre, attenue, this);
    l->addWidget(ligne_);
    if (plan.steps.isEmpty())
        return;
    auto* etapes = new QWidget(this);
    auto* le = pile(etapes, 2);
    for (const auto& step : plan.steps) {
        const Marque m = marque(step.status);
        auto* ligne = new QWidget(etapes);
        auto* r = rangee(ligne, 6);
        r->addWidget(new MarqueDEtape(m, ligne), 0, Qt::AlignTop);
        r->addWidget(ecrit(step.title, &Palette::encre, m.opaciteDuTitre, ligne), 1);
        ligne->setAccessibleName(step.title + u", "_qs + m.mot);
        le->addWidget(ligne);
        etapes_ << ligne;
    }
    l->addWidget(etapes);
}

// ---- AgentEnVol ----

AgentEnVol::AgentEnVol(const QString& libelle, QWidget* parent)
    : QWidget(parent), pouls_(new Animateur(1, this)), sansAnimation_(Theme::mouvementReduit()) {
    auto* l = rangee(this, 6);
    l->setContentsMargins(0, 4, 0, 4);
    robot_ = new PictoDeLigne(Picto::robot, false, this);
    texte_ = ecrit(libelle, &Palette::encre, attenue, this);
    l->addWidget(robot_, 0, Qt::AlignTop);
    l->addWidget(texte_, 1);
    setAccessibleName(libelle);
    connect(pouls_, &Animateur::change, this, [this](double v) {
        robot_->definirOpacite(v);
        // Aller et retour, sans fin.
        if (pulse_ && v == pouls_->cible())
            repartir(v);
    });
}

void AgentEnVol::repartir(double valeur) {
    pouls_->viser(valeur <= opaciteBasse ? 1.0 : opaciteBasse, dureeDuPouls, Animateur::Courbe::entreeSortie);
}

void AgentEnVol::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (sansAnimation_ || pulse_)
        return;
    pulse_ = true;
    repartir(1);
}

void AgentEnVol::hideEvent(QHideEvent* e) {
    QWidget::hideEvent(e);
    pulse_ = false;
    pouls_->viser(1, 0);
    robot_->definirOpacite(1);
}

}  // namespace RecitDActivite

// ---- ActivityRecitView ----

using namespace RecitDActivite;

ActivityRecitView::ActivityRecitView(ActivityView activity, QWidget* parent)
    : QWidget(parent), activite_(std::move(activity)) {
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(8);
    l->setAlignment(Qt::AlignTop);
    if (activite_.plan) {
        plan_ = new PlanView(*activite_.plan, this);
        l->addWidget(plan_);
    }
    for (const auto& groupe : activite_.groups) {
        const bool pensee = groupe.thought && !groupe.thought->isEmpty();
        const bool geste = groupe.gesture && !groupe.gesture->items.isEmpty();
        if (!pensee && !geste)
            continue;
        auto* vue = new QWidget(this);
        auto* pg = pile(vue, 4);
        if (pensee) {
            const QFont f = police();
            auto* t = ecrit(*groupe.thought, &Palette::encre, 1, vue, f);
            t->definirInterligne(interligneDuFil(f));
            t->setContentsMargins(0, 8, 0, 8);
            t->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            pg->addWidget(t);
            pensees_ << t;
        }
        if (geste)
            pg->addWidget(new GesteDuRecit(*groupe.gesture, vue));
        l->addWidget(vue);
    }
    if (activite_.pendingLabel) {
        enVol_ = new AgentEnVol(*activite_.pendingLabel, this);
        l->addWidget(enVol_);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QList<GesteDuRecit*> ActivityRecitView::gestes() const {
    return findChildren<GesteDuRecit*>();
}
