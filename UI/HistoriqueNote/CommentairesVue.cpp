#include "UI/HistoriqueNote/CommentairesVue.h"

#include "Core/API/API.h"
#include "Core/Apparence/Format.h"
#include "Core/Issue.h"
#include "Core/NotesCollab/Commentaires.h"
#include "Core/NotesCollab/ComposeurDeCommentaire.h"
#include "Core/NotesCollab/Mentions.h"
#include "Plateforme/Horloge.h"
#include "UI/Composants/BoutonFeuille.h"
#include "UI/Composants/Boutons.h"
#include "UI/Composants/Cartes.h"
#include "UI/Composants/ChampFeuille.h"
#include "UI/Composants/Dialogues.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/PressePapiers.h"
#include "UI/Composants/Texte.h"
#include "UI/HistoriqueNote/ActiviteVue.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtGui/QPainterPath>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QPlainTextEdit>
#include <QtWidgets/QScrollArea>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QStackedLayout>
#include <QtWidgets/QVBoxLayout>

namespace {

using PiecesDeHistorique::texte;

// Un bouton nu : son contenu posé dedans, toute sa surface se clique.
class BoutonDeRangee final : public QAbstractButton {
public:
    explicit BoutonDeRangee(QWidget* parent) : QAbstractButton(parent) {
        BoutonNu::habiller(this);
        setFocusPolicy(Qt::StrongFocus);
    }
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(22, 22); }

protected:
    void paintEvent(QPaintEvent*) override {
        if (!hasFocus())
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Theme::couleur(&Palette::lien, this), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
};

// Le bouton rond d'envoi : 36 points, plein de l'action quand le texte peut partir.
class BoutonRondDEnvoi final : public QAbstractButton {
public:
    BoutonRondDEnvoi(QString libelle, QWidget* parent) : QAbstractButton(parent) {
        setAccessibleName(libelle);
        setFixedSize(36, 36);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return));
    }
    bool enCours = false;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(isEnabled() || enCours ? Theme::couleur(&Palette::action, this)
                                          : Theme::couleur(&Palette::champ, this));
        p.drawEllipse(QRectF(rect()));
        const QColor encre = isEnabled() || enCours ? Theme::couleur(&Palette::surAction, this)
                                                    : Theme::couleur(&Palette::encreTertiaire, this);
        PictoVue::dessiner(p, Picto::envoi, QPointF(10.5, 10.5), 15, encre);
        if (hasFocus()) {
            p.setPen(QPen(Theme::couleur(&Palette::lien, this), 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        }
    }
};

// Le corps d'un commentaire : les morceaux posés bout à bout, les mentions marquées.
Texte* corpsDe(const MessageDeCommentaire& m, const QString& phraseSupprime, QWidget* parent) {
    if (m.supprime)
        return texte(phraseSupprime, 13, QFont::Normal, &Palette::encreAttenuee, parent);
    QString tout;
    QList<std::pair<qsizetype, qsizetype>> plages;
    for (const auto& s : CommentairesNote::segments(m.texte, m.mentions)) {
        if (s.mention)
            plages.append({tout.size(), tout.size() + s.texte.size()});
        tout += s.texte;
    }
    auto* t = texte(tout, 13, QFont::Normal, &Palette::encre, parent);
    if (!plages.isEmpty())
        t->definirMarques(plages, &Palette::lien, 0.14);
    return t;
}

}  // namespace

// ---- ComposeurDeCommentaire ----

ComposeurDeCommentaire::ComposeurDeCommentaire(QString noteId, QString invite, bool focusInitial, bool annulable,
                                               QString titreDEnvoi,
                                               std::function<QCoro::Task<bool>(QString, QStringList)> envoyer,
                                               std::function<void()> annuler, std::function<API*()> api,
                                               QWidget* parent)
    : QWidget(parent), annulable_(annulable) {
    setObjectName(QStringLiteral("composeurDeCommentaire"));
    etat_ = new EtatDuComposeur(std::move(noteId), std::move(envoyer), std::move(api), this);
    auto* colonne = new QVBoxLayout(this);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(8);
    liste_ = new QWidget(this);
    new QVBoxLayout(liste_);
    liste_->layout()->setContentsMargins(0, 0, 0, 0);
    liste_->layout()->setSpacing(0);
    liste_->hide();
    colonne->addWidget(liste_);
    auto* rangee = new QHBoxLayout;
    rangee->setSpacing(8);
    champ_ = new SaisieDeFeuille(invite, QString(), SaisieDeFeuille::Lignes{1, 5}, 4000, focusInitial,
                                 TypeDeClavier::defaut, Capitalisation::sentences, false, nullptr, this);
    rangee->addWidget(champ_, 1, Qt::AlignBottom);
    QPointer<EtatDuComposeur> etat(etat_);
    const auto partir = [etat] {
        if (etat)
            lancerEnFond(etat->partir());
    };
    if (!annulable) {
        envoi_ = new BoutonRondDEnvoi(titreDEnvoi, this);
        connect(envoi_, &QAbstractButton::clicked, this, partir);
        rangee->addWidget(envoi_, 0, Qt::AlignBottom);
        colonne->addLayout(rangee);
    } else {
        colonne->addLayout(rangee);
        auto* bas = new QHBoxLayout;
        bas->setSpacing(8);
        bas->addStretch(1);
        bas->addWidget(new BoutonFeuille(QStringLiteral("Annuler"), std::nullopt, AllureBoutonFeuille::secondaire,
                                         true, true, false, std::move(annuler), this));
        auto* b = new BoutonFeuille(titreDEnvoi, std::nullopt, AllureBoutonFeuille::principal, true, false, false,
                                    partir, this);
        envoi_ = b;
        bas->addWidget(b);
        colonne->addLayout(bas);
    }
    connect(champ_, &SaisieDeFeuille::texteChange, this, [this](const QString& t) { etat_->poserLeTexte(t); });
    connect(etat_, &EtatDuComposeur::change, this, &ComposeurDeCommentaire::suivre);
    suivre();
}

QList<QAbstractButton*> ComposeurDeCommentaire::propositions() const {
    return liste_->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
}

void ComposeurDeCommentaire::prendreLeFocus() {
    if (QWidget* e = champ_->editeur())
        e->setFocus(Qt::OtherFocusReason);
}

void ComposeurDeCommentaire::definirInvite(const QString& invite) {
    QWidget* e = champ_->editeur();
    if (auto* multi = qobject_cast<QPlainTextEdit*>(e); multi && multi->placeholderText() != invite) {
        multi->setPlaceholderText(invite);
        e->setAccessibleName(invite);
    }
}

void ComposeurDeCommentaire::suivre() {
    if (champ_->texte() != etat_->texte()) {
        champ_->definirTexte(etat_->texte());
        // La frappe reprend au bout du texte posé (une mention choisie, un commentaire à modifier).
        if (auto* multi = qobject_cast<QPlainTextEdit*>(champ_->editeur()))
            multi->moveCursor(QTextCursor::End);
    }
    const bool peut = etat_->valide() && !etat_->enCours();
    if (auto* b = dynamic_cast<BoutonFeuille*>(envoi_)) {
        b->definirActif(etat_->valide());
        b->definirEnCours(etat_->enCours());
    } else if (auto* r = dynamic_cast<BoutonRondDEnvoi*>(envoi_)) {
        r->enCours = etat_->enCours();
        r->setEnabled(peut);
        r->update();
    }
    // Les propositions, reconstruites : cinq au plus.
    for (auto* b : propositions())
        b->deleteLater();
    const auto suggestions = etat_->suggestions();
    for (const auto& p : suggestions) {
        auto* b = new BoutonDeRangee(liste_);
        b->setAccessibleName(p.nom);
        auto* l = new QHBoxLayout(b);
        l->setContentsMargins(10, 6, 10, 6);
        l->setSpacing(8);
        auto* pastille = new PastilleDActeur(p.nom, p.initiales, QString(), p.couleur, 24, b);
        pastille->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(pastille);
        auto* nom = new Texte(p.nom, Typographie::texte(13, QFont::Normal), &Palette::encre, b);
        nom->setAttribute(Qt::WA_TransparentForMouseEvents);
        l->addWidget(nom);
        l->addStretch(1);
        QPointer<EtatDuComposeur> etat(etat_);
        connect(b, &QAbstractButton::clicked, this, [etat, p] {
            if (etat)
                etat->choisir(p);
        });
        liste_->layout()->addWidget(b);
    }
    liste_->setVisible(!suggestions.isEmpty());
}

// ---- CarteDeFil ----

CarteDeFil::CarteDeFil(const FilDeCommentaires& fil, const CommentairesVue& vue, QString noteId,
                       CommentairesDeNoteModele* modele, std::function<API*()> api,
                       std::function<void(const MessageDeCommentaire&)> aSupprimer, QWidget* parent)
    : QWidget(parent), fil_(fil), noteId_(std::move(noteId)), modele_(modele), api_(std::move(api)) {
    setObjectName(QStringLiteral("fil-") + fil.id);
    colonne_ = new QVBoxLayout(this);
    colonne_->setContentsMargins(12, 10, 12, 10);
    colonne_->setSpacing(8);
    const QString ancre = fil.extrait ? *fil.extrait
                          : fil.ancre == QLatin1String("disparue") ? vue.phrases.blocSupprime
                          : fil.ancre == QLatin1String("note")     ? vue.phrases.noteEntiere
                                                                   : QString();
    if (!ancre.isEmpty())
        colonne_->addWidget(texte(ancre, 12, QFont::Normal, &Palette::encreAttenuee, this));
    const QDateTime maintenant = Plateforme::Horloge::courante().maintenant();
    for (const auto& m : fil.messages) {
        auto* tete = new QHBoxLayout;
        tete->setSpacing(6);
        tete->addWidget(new PastilleDActeur(m.auteur.nom, m.auteur.initiales, QString(), m.auteur.couleur, 20, this));
        tete->addWidget(new Texte(m.auteur.nom, Typographie::texte(12, QFont::DemiBold), &Palette::encre, this));
        QString date = Format::quand(m.date, maintenant);
        if (m.modifie && !m.supprime)
            date += QStringLiteral(" · ") + vue.phrases.modifie;
        tete->addWidget(new Texte(date, Typographie::texte(11, QFont::Normal), &Palette::encreTertiaire, this));
        tete->addStretch(1);
        colonne_->addLayout(tete);
        auto* corps = corpsDe(m, vue.phrases.supprime, this);
        corps_.append(corps);
        colonne_->addWidget(corps);
        if (!m.supprime && (m.peutModifier || m.peutSupprimer)) {
            auto* gestes = new QHBoxLayout;
            gestes->setContentsMargins(0, 1, 0, 0);
            gestes->setSpacing(12);
            const auto bouton = [&](const QString& titre, const QString& nom, std::function<void()> faire) {
                auto* b = new BoutonDeRangee(this);
                auto* l = new QHBoxLayout(b);
                l->setContentsMargins(0, 0, 0, 0);
                auto* t = new Texte(titre, Typographie::texte(11, QFont::Medium), &Palette::encreAttenuee, b);
                t->setAttribute(Qt::WA_TransparentForMouseEvents);
                l->addWidget(t);
                b->setAccessibleName(titre);
                b->setObjectName(nom + m.id);
                connect(b, &QAbstractButton::clicked, this, std::move(faire));
                gestes->addWidget(b);
            };
            if (m.peutModifier)
                bouton(QStringLiteral("Modifier"), QStringLiteral("modifier-"), [this, m, corps] { modifier(m, corps); });
            if (m.peutSupprimer)
                bouton(QStringLiteral("Supprimer"), QStringLiteral("supprimer-"), [aSupprimer, m] {
                    if (aSupprimer)
                        aSupprimer(m);
                });
            gestes->addStretch(1);
            colonne_->addLayout(gestes);
        }
    }
    auto* actions = new QHBoxLayout;
    actions->setSpacing(8);
    if (fil.peutRepondre && !fil.resolu)
        actions->addWidget(new BoutonFeuille(vue.phrases.repondre, std::nullopt, AllureBoutonFeuille::secondaire, true,
                                             true, false, [this] { ouvrirLaReponse(); }, this));
    if (fil.peutResoudre) {
        QPointer<CommentairesDeNoteModele> m(modele_);
        const auto apiDuFil = api_;
        const QString id = fil.id;
        const bool resolu = !fil.resolu;
        resoudre_ = new BoutonFeuille(fil.resolu ? vue.phrases.rouvrir : vue.phrases.resoudre, std::nullopt,
                                      AllureBoutonFeuille::secondaire, true, true, false,
                                      [m, apiDuFil, id, resolu] {
                                          if (m)
                                              lancerEnFond(m->resoudre(id, resolu, apiDuFil ? apiDuFil() : nullptr));
                                      },
                                      this);
        actions->addWidget(resoudre_);
    }
    actions->addStretch(1);
    colonne_->addLayout(actions);
}

QStringList CarteDeFil::corps() const {
    QStringList r;
    for (auto* t : corps_)
        r.append(t->text());
    return r;
}

void CarteDeFil::ouvrirLaReponse() {
    if (reponse_) {
        reponse_->prendreLeFocus();
        return;
    }
    QPointer<CommentairesDeNoteModele> m(modele_);
    const auto api = api_;
    const QString fil = fil_.id;
    // Le focus se donne à l'ouverture, une fois : le champ ne le reprend pas à chaque apparition.
    reponse_ = new ComposeurDeCommentaire(
        noteId_, QString(), false, true, QStringLiteral("Envoyer"),
        [m, api, fil](QString texte, QStringList cles) -> QCoro::Task<bool> {
            if (!m)
                co_return false;
            auto envoi = m->commenter(texte, cles, fil, api ? api() : nullptr);
            co_return co_await envoi;
        },
        [this] {
            if (reponse_)
                reponse_->deleteLater();
            reponse_ = nullptr;
        },
        api_, this);
    colonne_->addWidget(reponse_);
    reponse_->show();
    reponse_->prendreLeFocus();
}

QAbstractButton* CarteDeFil::boutonModifier(const QString& commentaire) const {
    return findChild<QAbstractButton*>(QStringLiteral("modifier-") + commentaire);
}

QAbstractButton* CarteDeFil::boutonSupprimer(const QString& commentaire) const {
    return findChild<QAbstractButton*>(QStringLiteral("supprimer-") + commentaire);
}

void CarteDeFil::modifier(const MessageDeCommentaire& m, Texte* corps) {
    // Une seule modification à la fois dans le fil.
    if (modification_) {
        modification_->deleteLater();
        modification_ = nullptr;
    }
    for (auto* t : corps_)
        t->show();
    QPointer<CommentairesDeNoteModele> modele(modele_);
    const auto api = api_;
    const QString id = m.id;
    QPointer<Texte> texteMontre(corps);
    const auto finir = [this, texteMontre] {
        if (modification_)
            modification_->deleteLater();
        modification_ = nullptr;
        if (texteMontre)
            texteMontre->show();
    };
    modification_ = new ComposeurDeCommentaire(
        noteId_, QString(), false, true, QStringLiteral("Enregistrer"),
        [modele, api, id](QString texte, QStringList cles) -> QCoro::Task<bool> {
            if (!modele)
                co_return false;
            auto envoi = modele->modifier(id, texte, cles, api ? api() : nullptr);
            co_return co_await envoi;
        },
        finir, api_, this);
    modification_->etat()->amorcer(m.texte, m.mentions);
    colonne_->insertWidget(colonne_->indexOf(corps) + 1, modification_);
    corps->hide();
    modification_->show();
    modification_->prendreLeFocus();
}

void CarteDeFil::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath forme;
    forme.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 12, 12);
    p.fillPath(forme, Theme::couleur(&Palette::carte, this));
    const bool enAvant = modele_ && modele_->filMisEnAvant() == fil_.id;
    p.setPen(QPen(Theme::couleur(enAvant ? &Palette::lien : &Palette::bordure, this), enAvant ? 2 : 1));
    p.drawPath(forme);
}

// ---- OngletCommentaires ----

OngletCommentaires::OngletCommentaires(CommentairesDeNoteModele* modele, std::function<QString()> noteId,
                                       std::function<API*()> api, QWidget* parent)
    : QWidget(parent), modele_(modele), noteId_(std::move(noteId)), api_(std::move(api)) {
    pile_ = new QStackedLayout(this);
    attente_ = new AttenteDeHistorique(libelleAttente, this);
    pile_->addWidget(attente_);

    cadreEchec_ = new QWidget(this);
    auto* ce = new QVBoxLayout(cadreEchec_);
    ce->setContentsMargins(20, 20, 20, 20);
    ce->setSpacing(12);
    ce->addStretch(1);
    echec_ = texte(QString(), 13, QFont::Normal, &Palette::destructif, cadreEchec_);
    echec_->setAlignment(Qt::AlignHCenter);
    ce->addWidget(echec_);
    QPointer<OngletCommentaires> moi(this);
    ce->addWidget(new BoutonFeuille(QStringLiteral("Réessayer"), std::nullopt, AllureBoutonFeuille::secondaire, true,
                                    true, false,
                                    [moi] {
                                        if (moi && moi->modele_)
                                            lancerEnFond(moi->modele_->lire(moi->api_ ? moi->api_() : nullptr, true));
                                    },
                                    cadreEchec_),
                  0, Qt::AlignHCenter);
    ce->addStretch(1);
    pile_->addWidget(cadreEchec_);
    rien_ = new QWidget(this);
    pile_->addWidget(rien_);

    contenu_ = new QWidget(this);
    auto* colonne = new QVBoxLayout(contenu_);
    colonne->setContentsMargins(0, 0, 0, 0);
    colonne->setSpacing(0);
    defilement_ = new QScrollArea(contenu_);
    defilement_->setFrameShape(QFrame::NoFrame);
    defilement_->setWidgetResizable(true);
    defilement_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    defilement_->setAttribute(Qt::WA_TranslucentBackground);
    defilement_->viewport()->setAutoFillBackground(false);
    auto* corps = new QWidget;
    liste_ = new QVBoxLayout(corps);
    liste_->setContentsMargins(16, 16, 16, 16);
    liste_->setSpacing(12);
    defilement_->setWidget(corps);
    corps->setAutoFillBackground(false);
    colonne->addWidget(defilement_, 1);
    colonne->addWidget(new Separateur(contenu_));
    pied_ = new QWidget(contenu_);
    auto* pied = new QVBoxLayout(pied_);
    pied->setContentsMargins(16, 12, 16, 12);
    pied->setSpacing(8);
    cible_ = texte(QString(), 11, QFont::DemiBold, &Palette::encreAttenuee, pied_);
    pied->addWidget(cible_);
    lectureSeule_ = texte(QString(), 12, QFont::Normal, &Palette::encreAttenuee, pied_);
    pied->addWidget(lectureSeule_);
    composeur_ = new ComposeurDeCommentaire(
        noteId_ ? noteId_() : QString(), QString(), false, false, QStringLiteral("Envoyer"),
        [moi](QString texte, QStringList cles) -> QCoro::Task<bool> {
            if (!moi || !moi->modele_)
                co_return false;
            QPointer<CommentairesDeNoteModele> m(moi->modele_);
            auto envoi = m->commenter(texte, cles, std::nullopt, moi->api_ ? moi->api_() : nullptr);
            const bool fait = co_await envoi;
            if (fait && m) {
                m->cibler(CibleDeCommentaire::note());
                m->mettreEnAvant(std::nullopt);
            }
            co_return fait;
        },
        nullptr, api_, pied_);
    pied->addWidget(composeur_);
    colonne->addWidget(pied_);
    pile_->addWidget(contenu_);

    vide_ = texte(QString(), 13, QFont::Normal, &Palette::encreAttenuee, corps);
    vide_->setAlignment(Qt::AlignHCenter);
    enteteResolus_ = new BoutonDeRangee(corps);
    auto* l = new QHBoxLayout(enteteResolus_);
    l->setContentsMargins(0, 4, 0, 0);
    l->setSpacing(6);
    auto* chevron = new PictoVue(Picto::chevronDroit, 12, std::nullopt, std::nullopt, enteteResolus_);
    chevron->definirRole(&Palette::encreAttenuee);
    chevron->setObjectName(QStringLiteral("chevron"));
    l->addWidget(chevron);
    auto* titre = new Texte(QString(), Typographie::texte(12, QFont::DemiBold), &Palette::encreAttenuee, enteteResolus_);
    titre->setObjectName(QStringLiteral("titre"));
    l->addWidget(titre);
    l->addStretch(1);
    connect(enteteResolus_, &QAbstractButton::clicked, this, [this] {
        resolusDeplies_ = !resolusDeplies_;
        if (montree_)
            reconstruire(*montree_);
    });
    // La suppression confirmée d'abord.
    confirmationQuorel<MessageDeCommentaire>(
        this, QStringLiteral("Supprimer ce commentaire ?"), aSupprimer_,
        [](const MessageDeCommentaire&) {
            return QStringLiteral("Son texte sera effacé pour toutes les personnes qui ont accès à la note.");
        },
        QStringLiteral("Supprimer"), true, QStringLiteral("Annuler"), nullptr, [moi](const MessageDeCommentaire& m) {
            if (moi && moi->modele_)
                lancerEnFond(moi->modele_->supprimer(m.id, moi->api_ ? moi->api_() : nullptr));
        });
    if (modele)
        connect(modele, &CommentairesDeNoteModele::change, this, &OngletCommentaires::suivre);
    suivre();
}

QString OngletCommentaires::montre() const {
    QWidget* w = pile_->currentWidget();
    return w == attente_ ? QStringLiteral("attente")
           : w == cadreEchec_ ? QStringLiteral("echec")
           : w == rien_       ? QStringLiteral("rien")
                              : QStringLiteral("liste");
}

QList<CarteDeFil*> OngletCommentaires::cartes() const {
    QList<CarteDeFil*> r;
    for (int i = 0; i < liste_->count(); ++i)
        if (auto* c = qobject_cast<CarteDeFil*>(liste_->itemAt(i)->widget()))
            r.append(c);
    return r;
}

void OngletCommentaires::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (modele_)
        lancerEnFond(modele_->lireLesPreferences(api_ ? api_() : nullptr));
    servir();
}

void OngletCommentaires::suivre() {
    if (!modele_)
        return;
    const auto& vue = modele_->vue();
    if (!vue) {
        const auto& etat = modele_->etat();
        echec_->setText(etat.message);
        pile_->setCurrentWidget(etat.cas == ChargementHistorique::Cas::chargement ? attente_
                                : etat.cas == ChargementHistorique::Cas::echec    ? cadreEchec_
                                                                                  : rien_);
        montree_.reset();
        return;
    }
    pile_->setCurrentWidget(contenu_);
    if (vue != montree_)
        reconstruire(*vue);
    // La ligne de la cible du prochain fil.
    const CibleDeCommentaire& c = modele_->cible();
    QString ligne = vue->phrases.noteEntiere;
    if (c.genre == CibleDeCommentaire::Genre::bloc) {
        const auto fils = Commentaires::filsDu(*vue, c.bloc);
        ligne = !fils.isEmpty() && fils.first().extrait ? *fils.first().extrait
                : c.apercu                              ? *c.apercu
                                                        : QString();
        if (ligne.isEmpty())
            ligne = QStringLiteral("Sur ce bloc");
    }
    cible_->setText(ligne);
    composeur_->definirInvite(vue->phrases.commenter);
    const bool peut = vue->peutCommenter;
    cible_->setVisible(peut);
    composeur_->setVisible(peut);
    lectureSeule_->setVisible(!peut && vue->phrases.lectureSeule);
    lectureSeule_->setText(vue->phrases.lectureSeule.value_or(QString()));
    pied_->setVisible(peut || vue->phrases.lectureSeule);
    for (auto* carte : cartes()) {
        carte->update();
        if (modele_->reponseDemandee() == carte->fil().id && carte->fil().peutRepondre) {
            modele_->demanderLaReponse(std::nullopt);
            carte->ouvrirLaReponse();
        }
    }
    servir();
}

void OngletCommentaires::reconstruire(const CommentairesVue& vue) {
    montree_ = vue;
    while (liste_->count() > 0)
        delete liste_->takeAt(0);
    QHash<QString, CarteDeFil*> gardees;
    const auto poser = [&](const FilDeCommentaires& f) {
        CarteDeFil* c = cartes_.take(f.id);
        // Une carte se garde tant que son fil est servi à l'identique (une réponse ouverte survit).
        if (c && !(c->fil() == f)) {
            c->deleteLater();
            c = nullptr;
        }
        if (!c)
            c = new CarteDeFil(
                f, vue, noteId_ ? noteId_() : QString(), modele_, api_,
                [this](const MessageDeCommentaire& m) { aSupprimer_.definir(m); }, liste_->parentWidget());
        c->show();
        gardees.insert(f.id, c);
        liste_->addWidget(c);
    };
    vide_->setText(vue.phrases.vide);
    vide_->setVisible(vue.fils.isEmpty());
    if (vue.fils.isEmpty())
        liste_->addWidget(vide_);
    for (const auto& f : vue.ouvertsServis())
        poser(f);
    const auto resolus = vue.resolusServis();
    enteteResolus_->setVisible(!resolus.isEmpty());
    if (!resolus.isEmpty()) {
        enteteResolus_->findChild<Texte*>(QStringLiteral("titre"))
            ->setText(vue.phrases.resolus + QStringLiteral(" (") + QString::number(resolus.size()) + u')');
        enteteResolus_->findChild<PictoVue*>(QStringLiteral("chevron"))
            ->definirPicto(resolusDeplies_ ? Picto::chevronBas : Picto::chevronDroit);
        enteteResolus_->setAccessibleDescription(resolusDeplies_ ? QStringLiteral("Replier")
                                                                 : QStringLiteral("Déplier"));
        enteteResolus_->setAccessibleName(vue.phrases.resolus);
        liste_->addWidget(enteteResolus_);
        if (resolusDeplies_)
            for (const auto& f : resolus)
                poser(f);
    }
    for (CarteDeFil* c : std::as_const(cartes_))
        c->deleteLater();
    cartes_ = gardees;
    liste_->addStretch(1);
}

void OngletCommentaires::servir() {
    if (!modele_ || !isVisible())
        return;
    const auto& d = modele_->demande();
    const auto& vue = modele_->vue();
    if (!d || !vue || d->numero <= modele_->demandeServie())
        return;
    modele_->servir(d->numero);
    QList<FilDeCommentaires> ouverts;
    QList<FilDeCommentaires> duBloc;
    if (d->cible.genre == CibleDeCommentaire::Genre::bloc) {
        duBloc = Commentaires::filsDu(*vue, d->cible.bloc);
        for (const auto& f : duBloc)
            if (!f.resolu)
                ouverts.append(f);
    }
    std::optional<QString> cibleDuDefilement = d->fil;
    if (!cibleDuDefilement && !ouverts.isEmpty())
        cibleDuDefilement = ouverts.first().id;
    if (!cibleDuDefilement && !duBloc.isEmpty())
        cibleDuDefilement = duBloc.first().id;
    if (d->saisie) {
        const auto repond = std::find_if(ouverts.begin(), ouverts.end(),
                                         [](const FilDeCommentaires& f) { return f.peutRepondre; });
        if (repond != ouverts.end()) {
            modele_->demanderLaReponse(repond->id);
        } else if (vue->peutCommenter) {
            // Le composeur du pied prend le focus et garde son brouillon.
            composeur_->prendreLeFocus();
        }
    }
    if (cibleDuDefilement)
        if (CarteDeFil* c = cartes_.value(*cibleDuDefilement))
            defilement_->verticalScrollBar()->setValue(c->y() - 16);
}
