/*
 * Assembles the body of a reply and brings it up to date in place. mettreAJour takes a whole
 * ContenuDeReponse and creates, updates or deletes each part in a vertical stack, comparing with
 * contenu_, the content of the previous call. TexteDeReponse applies the same idea to the text,
 * which BlocsACopier splits into Markdown views and CarteACopier cards, while file cards are
 * matched by id. Reusing widgets is what keeps their state, such as a download or a fold, from one
 * update to the next. Link clicks climb back through relayed lienActive signals.
 */
#include "UI/MessageVue/CorpsDeReponse.h"

#include "Core/FilDeDiscussion/CopieDuFil.h"
#include "Core/Issue.h"
#include "Core/NotesCollab/BlocsACopier.h"
#include "Core/Session/Session.h"
#include "Plateforme/PressePapiers/PressePapiers.h"
#include "UI/Composants/PictoVue.h"
#include "UI/Composants/Texte.h"
#include "UI/Composants/VueMarkdown.h"
#include "UI/MessageVue/CarteFichier.h"
#include "UI/MessageVue/CarteSources.h"
#include "UI/ReunionDeNote/FlowLayout.h"
#include "UI/MessageVue/PiecesDesCartes.h"
#include "UI/MessageVue/PiecesDuFil.h"
#include "UI/Theme.h"
#include "UI/Typographie.h"

#include <QtGui/QPainter>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QVBoxLayout>

#include <algorithm>

namespace {

// One factory shared by all the bodies. A static inside the function is built at first use, and
// returning a reference lets installerFabriqueDActivite assign to it. Until then it is empty, and
// mettreAJour shows no activity.
CorpsDeReponse::FabriqueDActivite& fabriqueDActivite() {
    static CorpsDeReponse::FabriqueDActivite f;
    return f;
}

const QString texteACopier = QStringLiteral("Texte à copier");

// La copie d'un passage, puis le retour du « Copié » sur la carte si elle est encore là.
QCoro::Task<> copierPuisPrevenir(API& api, Session* session, QString contenu, QPointer<QObject> carte,
                                 std::function<void()> prevenir) {
    // contenu, carte and prevenir are taken by value so that they live in the coroutine frame
    // during this wait.
    co_await CopieDuFil::copierAvecMiseEnForme(api, session, std::move(contenu));
    // prevenir captures the card as a bare this, so it may be called only while the QPointer still
    // holds.
    if (carte)
        prevenir();
}

}  // namespace

// ---- CarteACopier ----

QString CarteACopier::titreMontre(const std::optional<QString>& titre) {
    // Just a missing title falls back to the default; a title that is present but empty is shown
    // as it is.
    return titre ? *titre : texteACopier;
}

CarteACopier::CarteACopier(std::optional<QString> titre, QString contenu, Session* session, QWidget* parent)
    : QWidget(parent), session_(session) {
    auto* pile = new QVBoxLayout(this);
    pile->setContentsMargins(0, 0, 0, 0);
    pile->setSpacing(0);

    auto* entete = new QHBoxLayout;
    entete->setContentsMargins(12, 6, 12, 6);
    entete->setSpacing(8);
    titre_ = new Texte(QString(), Typographie::texte(12, QFont::Medium), &Palette::encreAttenuee, this);
    titre_->setWordWrap(false);
    // A long title does not push the copy button out: its width is ignored and it gets what the
    // button leaves.
    titre_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    entete->addWidget(titre_, 1);
    entete->addSpacing(8);

    auto* bouton = new BoutonDeContenu(this);
    BoutonNu::habiller(bouton);
    auto* etiquette = new QHBoxLayout(bouton);
    etiquette->setContentsMargins(0, 0, 0, 0);
    etiquette->setSpacing(4);
    picto_ = new PictoVue(Picto::copier, 14, std::nullopt, std::nullopt, bouton);
    picto_->definirRole(&Palette::encreAttenuee);
    // Clicks on the icon must reach the button that contains it.
    picto_->setAttribute(Qt::WA_TransparentForMouseEvents);
    etiquette->addWidget(picto_, 0, Qt::AlignVCenter);
    libelle_ = Texte::inerte(QStringLiteral("Copier"), 12, QFont::Medium, &Palette::encreAttenuee, bouton);
    etiquette->addWidget(libelle_, 0, Qt::AlignVCenter);
    bouton_ = bouton;
    entete->addWidget(bouton_, 0, Qt::AlignVCenter);
    connect(bouton_, &QAbstractButton::clicked, this, &CarteACopier::copier);
    pile->addLayout(entete);

    auto* filet = new QWidget(this);
    filet->setFixedHeight(1);
    filet->setObjectName(QStringLiteral("filet"));
    pile->addWidget(filet);

    passage_ = new VueMarkdown(QString(), this);
    passage_->definirRetoursALaLigne(true);
    connect(passage_, &VueMarkdown::lienActive, this, &CarteACopier::lienActive);
    auto* cadre = new QVBoxLayout;
    cadre->setContentsMargins(12, 8, 12, 8);
    cadre->addWidget(passage_);
    pile->addLayout(cadre);

    // Left to the end because it writes to titre_, bouton_ and passage_.
    definirContenu(std::move(titre), std::move(contenu));
}

void CarteACopier::definirContenu(std::optional<QString> titre, QString contenu) {
    const QString montre = titreMontre(titre);
    titre_->setText(montre);
    setAccessibleName(montre);
    bouton_->setAccessibleName(u"Copier « "_qs + montre + u" »"_qs);
    // Unchanged text is not laid out again. The second test matters for an empty passage: contenu_
    // starts empty too, so the comparison alone would skip the very first call.
    if (contenu != contenu_ || passage_->blocs().isEmpty())
        passage_->definirTexte(contenu);
    contenu_ = std::move(contenu);
}

void CarteACopier::montrer(bool copie) {
    copie_ = copie;
    picto_->definirPicto(copie ? Picto::coche : Picto::copier);
    libelle_->setText(copie ? QStringLiteral("Copié") : QStringLiteral("Copier"));
}

void CarteACopier::copier() {
    // The button answers at the click, before the copy has finished; the countdown back to
    // "Copier" starts later, in copieFinie.
    montrer(true);
    // Without a session there is no API for the formatted copy: the raw text is written straight
    // to the clipboard and the copy ends here.
    if (!session_) {
        Plateforme::PressePapiers::courant().ecrireTexte(contenu_);
        copieFinie();
        return;
    }
    // La copie appartient à la session : elle va au bout même si la carte s'en va.
    lancerEnFond(copierPuisPrevenir(session_->api(), session_, contenu_, QPointer<QObject>(this),
                                    [this] { copieFinie(); }));
}

void CarteACopier::copieFinie() {
    // Chaque copie a son retour ; le premier fini rend « Copier ».
    retours_.push_back(
        Plateforme::Horloge::courante().programmer(dureeDuCopie, this, [this] { montrer(false); }));
}

void CarteACopier::paintEvent(QPaintEvent*) {
    CarteDuFil::dessiner(this);
    // Le filet sous l'en-tête.
    if (auto* filet = findChild<QWidget*>(QStringLiteral("filet"), Qt::FindDirectChildrenOnly)) {
        QPainter p(this);
        p.fillRect(filet->geometry(), Theme::couleur(&Palette::bordure, this));
    }
}

// ---- TexteDeReponse ----

TexteDeReponse::TexteDeReponse(Session* session, QWidget* parent) : QWidget(parent), session_(session) {
    pile_ = new QVBoxLayout(this);
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(16);
}

QList<QWidget*> TexteDeReponse::segments() const {
    return vues_;
}

// Views are matched to segments by rank and kind, so text that grows updates its views instead of
// rebuilding them. Going from [text] to [text, passage, text], rank 0 is updated and ranks 1 and 2
// are appended.
void TexteDeReponse::definirTexte(const QString& texte) {
    QList<SegmentDeReponse> segments = BlocsACopier::decouper(texte);
    const bool avecPassages = std::any_of(segments.begin(), segments.end(),
                                          [](const auto& s) { return s.cas == SegmentDeReponse::Cas::aCopier; });
    // Sans passage à copier, une seule vue de tout le texte (pas des segments).
    if (!avecPassages)
        segments = {SegmentDeReponse::simple(texte)};

    for (qsizetype i = 0; i < segments.size(); ++i) {
        const SegmentDeReponse& s = segments[i];
        // Null past the end of the existing views; qobject_cast then gives null as well, so one
        // test covers both a missing view and a view of the other kind.
        QWidget* vue = i < vues_.size() ? vues_[i] : nullptr;
        QWidget* nouvelle = nullptr;
        if (s.cas == SegmentDeReponse::Cas::texte) {
            if (auto* md = qobject_cast<VueMarkdown*>(vue)) {
                md->definirTexte(s.texte);
                continue;
            }
            auto* md = new VueMarkdown(s.texte, this);
            connect(md, &VueMarkdown::lienActive, this, &TexteDeReponse::lienActive);
            nouvelle = md;
        } else {
            if (auto* carte = qobject_cast<CarteACopier*>(vue)) {
                carte->definirContenu(s.titre, s.texte);
                continue;
            }
            auto* carte = new CarteACopier(s.titre, s.texte, session_, this);
            connect(carte, &CarteACopier::lienActive, this, &TexteDeReponse::lienActive);
            nouvelle = carte;
        }
        // Une vue d'une autre sorte à ce rang : la nouvelle prend sa place.
        if (vue) {
            // Deleting a widget also takes it out of its layout, so the ranks are right again when
            // the new view is inserted at i.
            delete vue;
            vues_[i] = nouvelle;
        } else {
            vues_.append(nouvelle);
        }
        pile_->insertWidget(int(i), nouvelle);
    }
    // The new text has fewer segments: the surplus views are dropped from the end, the first ones
    // being already up to date.
    while (vues_.size() > segments.size()) {
        QWidget* vue = vues_.takeLast();
        pile_->removeWidget(vue);
        delete vue;
    }
}

// ---- CorpsDeReponse ----

void CorpsDeReponse::installerFabriqueDActivite(FabriqueDActivite fabrique) {
    // Bodies already on screen are not refreshed here; they use the new factory at their next
    // mettreAJour.
    fabriqueDActivite() = std::move(fabrique);
}

void CorpsDeReponse::mettreAJourLesFichiers(const QList<GeneratedFile>& fichiers) {
    if (fichiers.isEmpty()) {
        // The container owns the cards and the flow layout, so they go with it; flot_ and cartes_
        // would dangle if they were not reset.
        delete std::exchange(fichiers_, nullptr);
        flot_ = nullptr;
        cartes_.clear();
        return;
    }
    if (!fichiers_) {
        fichiers_ = new QWidget(this);
        auto* cadre = new QVBoxLayout(fichiers_);
        // The gap above belongs to the container, since pile_ has no spacing: without files, no
        // blank remains.
        cadre->setContentsMargins(0, 16, 0, 0);
        flot_ = new FlowLayout(8);
        cadre->addLayout(flot_);
        // Avant les sources.
        pile_->insertWidget(sourcesCadre_ ? pile_->indexOf(sourcesCadre_) : pile_->count(), fichiers_);
    }
    // Une carte par fichier, gardée par son id avec son état (un téléchargement en cours) ;
    // neuve pour un nouveau fichier.
    QList<CarteFichier*> restantes = cartes_;
    // restantes holds the cards not yet claimed. With cards A and B and files B and C, B is
    // reused, C is created and A, left over, is deleted.
    QList<CarteFichier*> cartes;
    for (const GeneratedFile& f : fichiers) {
        auto meme = std::find_if(restantes.begin(), restantes.end(),
                                 [&](const CarteFichier* carte) { return carte->fichier().id == f.id; });
        if (meme != restantes.end()) {
            CarteFichier* carte = *meme;
            // A claimed card leaves the list, so two files with the same id get two cards.
            restantes.erase(meme);
            carte->definirFichier(f);
            cartes << carte;
        } else {
            cartes << new CarteFichier(f, session_, fichiers_);
        }
    }
    for (CarteFichier* partie : restantes) {
        flot_->removeWidget(partie);
        delete partie;
    }
    // Pointers are compared: the same cards in the same order leave the layout untouched. A new
    // card makes the lists differ, which is how it gets added to the flow.
    if (cartes != cartes_) {
        // Dans l'ordre de la réponse.
        for (CarteFichier* carte : cartes)
            flot_->removeWidget(carte);
        for (CarteFichier* carte : cartes)
            flot_->addWidget(carte);
    }
    cartes_ = std::move(cartes);
}

bool CorpsDeReponse::recitMontre(const std::optional<ActivityView>& a) {
    // An activity that exists but has no group, no plan and no pending label counts as nothing to
    // show.
    return a && (!a->groups.isEmpty() || a->plan || a->pendingLabel);
}

CorpsDeReponse::CorpsDeReponse(ContenuDeReponse contenu, VarianteDuFil variante, Session* session,
                               OuvrirSource ouvrirSource, QWidget* pied, QWidget* parent)
    : QWidget(parent), variante_(variante), session_(session), ouvrirSource_(std::move(ouvrirSource)) {
    auto* dehors = new QVBoxLayout(this);
    dehors->setContentsMargins(0, 2, margeDroite(variante), 0);
    dehors->setSpacing(0);
    // The changing parts have their own layout, apart from the footer: ranks in pile_ do not
    // depend on it, and sources appended later still land above it.
    pile_ = new QVBoxLayout;
    pile_->setContentsMargins(0, 0, 0, 0);
    pile_->setSpacing(0);
    dehors->addLayout(pile_);
    // The footer is optional; when given, it becomes a child of the body and is destroyed with it.
    if (pied) {
        pied->setParent(this);
        dehors->addWidget(pied);
    }
    setAccessibleName(QStringLiteral("Réponse de Quorel"));
    // The first display uses the same path as the updates, with all the parts still null.
    mettreAJour(std::move(contenu));
}

void CorpsDeReponse::mettreAJour(ContenuDeReponse c) {
    // Dans l'ordre : le récit, le texte, l'attente, les sources ; chacun sous sa condition.
    if (recitMontre(c.activite) && fabriqueDActivite()) {
        // The factory receives the current widget and may return it updated. If it returns another
        // one, that one must not be null, and the old one must be left for this method to delete.
        QWidget* recit = fabriqueDActivite()(*c.activite, recit_, this);
        if (recit != recit_) {
            delete recit_;
            recit_ = recit;
            recit_->setContentsMargins(0, 0, 0, 12);
            pile_->insertWidget(0, recit_);
        }
    } else {
        // The member is null before the deletion starts, and deleting a null pointer does nothing,
        // so this also suits a part that was absent.
        delete std::exchange(recit_, nullptr);
    }
    // Position of the next part in pile_: with an activity and a text, the text goes in at 1 and
    // the waiting line at 2; with neither, the waiting line goes in at 0.
    int rang = recit_ ? 1 : 0;

    if (!c.texte.isEmpty()) {
        if (!texte_) {
            texte_ = new TexteDeReponse(session_, this);
            connect(texte_, &TexteDeReponse::lienActive, this, &CorpsDeReponse::lienActive);
            pile_->insertWidget(rang, texte_);
        }
        texte_->definirTexte(c.texte);
        ++rang;
    } else {
        delete std::exchange(texte_, nullptr);
    }

    // La ligne d'attente compte depuis son début : refaite seulement quand il change.
    const bool memeAttente = attente_ && c.attente == contenu_.attente && c.reprise == contenu_.reprise &&
                             c.attenteDuModele == contenu_.attenteDuModele;
    // A changed wait is deleted here and rebuilt just below; an identical one is kept and its
    // count goes on.
    if (!c.attente || !memeAttente)
        delete std::exchange(attente_, nullptr);
    if (c.attente && !attente_) {
        attente_ = new AttenteDuTour(*c.attente, c.reprise, c.attenteDuModele, this);
        pile_->insertWidget(rang, attente_);
    }

    // Called before the sources are created: at first the files are appended and the sources
    // follow; later the files are inserted in front of the existing sources frame.
    mettreAJourLesFichiers(c.fichiers);

    // Les sources : la carte reste (et son pli) tant qu'il y en a ; neuve et repliée sinon.
    if (c.sources.isEmpty()) {
        // The frame owns the card, so sources_ must be cleared along with it.
        delete std::exchange(sourcesCadre_, nullptr);
        sources_ = nullptr;
    } else if (sources_) {
        sources_->definirSources(c.sources);
    } else {
        sourcesCadre_ = new QWidget(this);
        auto* cadre = new QVBoxLayout(sourcesCadre_);
        cadre->setContentsMargins(0, 16, 0, 0);
        sources_ = new CarteSources(c.sources, ouvrirSource_, sourcesCadre_);
        cadre->addWidget(sources_);
        pile_->addWidget(sourcesCadre_);
    }
    // Stored last, because the comparison of the waiting line above needs the previous content.
    contenu_ = std::move(c);
}
