#include "UI/Composants/DispositionEnPile.h"

#include <QtWidgets/QWidget>

#include <algorithm>
#include <utility>

DispositionEnPile::DispositionEnPile(QWidget* parent) : QBoxLayout(QBoxLayout::TopToBottom, parent) {}

void DispositionEnPile::invalidate() {
    totauxAJour_ = false;
    // Les largeurs restent retenues ; celles qu'on a lues entre les deux dernières
    // invalidations suivies d'une lecture se refont ensemble, au prochain passage.
    const bool lecture = hauteurs_[0].lue || hauteurs_[1].lue;
    for (Hauteurs& h : hauteurs_) {
        h.aJour = false;
        if (lecture)
            h.vive = std::exchange(h.lue, false);
    }
    QBoxLayout::invalidate();
}

const DispositionEnPile::Totaux& DispositionEnPile::totaux() const {
    if (!totauxAJour_)
        relire(nullptr);
    return totaux_;
}

const DispositionEnPile::Hauteurs& DispositionEnPile::hauteurs(int largeur) const {
    for (int k : {plusRecentes_, 1 - plusRecentes_})
        if (hauteurs_[k].largeur == largeur && hauteurs_[k].aJour) {
            plusRecentes_ = k;
            hauteurs_[k].lue = true;
            return hauteurs_[k];
        }
    // Une largeur retenue se relit à sa place ; une nouvelle prend celle de la plus ancienne.
    const int k = hauteurs_[plusRecentes_].largeur == largeur ? plusRecentes_ : 1 - plusRecentes_;
    Hauteurs& h = hauteurs_[k];
    if (h.largeur != largeur) {
        h.largeur = largeur;
        h.aJour = false;
        h.vive = false;
    }
    plusRecentes_ = k;
    h.lue = true;
    relire(&h);
    return h;
}

void DispositionEnPile::relire(const Hauteurs* demandee) const {
    // Un seul passage sur les éléments pour ce qui est à refaire : les totaux, les hauteurs à
    // la largeur demandée et à celles qu'on a lues depuis l'invalidation d'avant (une zone qui
    // défile en lit deux, avec et sans sa barre). Chaque élément, ses données éparses en
    // mémoire, n'est touché qu'une fois. Une largeur qu'on ne lit plus attend qu'on la
    // demande : la hauteur d'un élément qui a changé se calcule à chaque largeur (une mise en
    // page de son texte), pour rien si personne ne la lit.
    const bool totaux = !totauxAJour_;
    Hauteurs* lues[2] = {nullptr, nullptr};
    int nombre = 0;
    const int n = count();
    for (Hauteurs& h : hauteurs_)
        if (h.largeur >= 0 && !h.aJour && (&h == demandee || h.vive)) {
            h.liste.resize(n);
            h.total = 0;
            lues[nombre++] = &h;
        }
    elements_.resize(n);
    ressorts_.clear();
    Totaux t;
    int largeurIndiquee = 0, largeurMinimum = 0, hauteur = 0;
    bool avant = false;
    const int ecart = spacing();
    for (int i = 0; i < n; ++i) {
        QLayoutItem* e = itemAt(i);
        elements_[i] = e;
        const bool espaceur = e->spacerItem() != nullptr;
        if (espaceur)
            ressorts_ << i;
        if (!espaceur && e->isEmpty()) {
            for (int l = 0; l < nombre; ++l)
                lues[l]->liste[i] = -1;
            continue;
        }
        int avecEcart = 0;
        if (!espaceur) {
            avecEcart = avant ? ecart : 0;
            avant = true;
        }
        const bool selonLaLargeur = !espaceur && e->hasHeightForWidth();
        const QSize indication = totaux || !selonLaLargeur ? e->sizeHint() : QSize();
        if (totaux) {
            if (!espaceur) {
                largeurIndiquee = std::max(largeurIndiquee, indication.width());
                largeurMinimum = std::max(largeurMinimum, e->minimumSize().width());
                t.hauteurSelonLargeur = t.hauteurSelonLargeur || selonLaLargeur;
            }
            hauteur += avecEcart + indication.height();
            t.expansion |= e->expandingDirections();
        }
        for (int l = 0; l < nombre; ++l) {
            const int h = std::max(0, selonLaLargeur ? e->heightForWidth(lues[l]->largeur) : indication.height());
            lues[l]->liste[i] = h;
            lues[l]->total += avecEcart + h;
        }
    }
    for (int l = 0; l < nombre; ++l)
        lues[l]->aJour = true;
    if (!totaux)
        return;
    const QMargins m = contentsMargins();
    const int cotes = m.left() + m.right(), hautEtBas = m.top() + m.bottom();
    // Rien ne s'écrase : la hauteur voulue est aussi le minimum.
    t.indication = QSize(largeurIndiquee + cotes, hauteur + hautEtBas);
    t.minimum = QSize(largeurMinimum + cotes, hauteur + hautEtBas);
    t.maximum = QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    totaux_ = t;
    totauxAJour_ = true;
}

void DispositionEnPile::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    const QRect c = contentsRect();
    const Hauteurs& lues = hauteurs(c.width());
    const QList<int>& h = lues.liste;
    const int n = count();
    // La place en trop va aux ressorts, au prorata.
    int reste = std::max(0, c.height() - lues.total);
    int ressorts = 0;
    for (int i : std::as_const(ressorts_))
        if (h[i] >= 0)
            ressorts += std::max(0, stretch(i));
    // Tant qu'aucun élément n'est retiré et que la place a le même haut, ceux du
    // début dont la hauteur voulue n'a pas changé sont encore à leur place : on
    // reprend au premier qui change, sans relire ceux d'avant. Sans place en
    // trop, les ressorts ont leur seule hauteur et ne déplacent rien.
    const bool sansReste = ressorts == 0 || reste == 0;
    // La hauteur de la place ne compte que pour ce qu'elle laisse en trop.
    const QRect haut(c.topLeft(), QSize(c.width(), 0));
    const int m = int(passage_.size());
    const bool suite = !retire_ && haut == hautDuPassage_ && spacing() == ecartDuPassage_ && m <= n && sansReste &&
                       sansReste_;
    // Des éléments insérés (aucun retiré) : ceux de la fin gardent leur pose
    // d'avant, `decalage` rangs plus haut dans le passage d'avant.
    const int decalage = m - n;
    const auto memeVoulue = [&](int i, int ancien) {
        return passage_[ancien].voulue == h[i] && passage_[ancien].element == elements_[i];
    };
    int debut = 0, dernier = n - 1;
    if (suite) {
        while (debut < m && memeVoulue(debut, debut))
            ++debut;
        if (debut == n)
            return;
        while (dernier > debut && dernier + decalage >= debut && memeVoulue(dernier, dernier + decalage))
            --dernier;
    }
    QList<Pose> decale;
    if (suite && decalage != 0) {
        decale.resize(n);
        std::copy(passage_.cbegin(), passage_.cbegin() + debut, decale.begin());
    } else if (!suite) {
        passage_.resize(n);
    }
    QList<Pose>& poses = decalage != 0 && suite ? decale : passage_;
    int y = debut > 0 ? poses[debut - 1].fin : c.top();
    bool avant = debut > 0 && poses[debut - 1].avant;
    // Où finissait, au passage d'avant, l'élément qui précède.
    int ancienneFin = y;
    bool ancienAvant = avant;
    int i = debut;
    for (; i < n; ++i) {
        Pose& pose = poses[i];
        if (suite && i > dernier) {
            if (decalage != 0) {
                const int a = i + decalage - 1;
                ancienneFin = a >= 0 ? passage_[a].fin : c.top();
                ancienAvant = a >= 0 && passage_[a].avant;
            }
            if (y == ancienneFin && avant == ancienAvant)
                break;
        }
        ancienneFin = pose.fin;
        ancienAvant = pose.avant;
        pose.voulue = h[i];
        pose.element = elements_[i];
        if (h[i] < 0) {
            pose.fin = y;
            pose.avant = avant;
            continue;
        }
        QLayoutItem* e = elements_[i];
        const bool espaceur = e->spacerItem() != nullptr;
        if (!espaceur) {
            if (avant)
                y += spacing();
            avant = true;
        }
        int hauteur = h[i];
        if (espaceur && ressorts > 0 && stretch(i) > 0) {
            const int part = reste * stretch(i) / ressorts;
            ressorts -= stretch(i);
            reste -= part;
            hauteur += part;
        }
        const QRect place(c.left(), y, c.width(), hauteur);
        // Déjà à sa place : rien à faire (une rangée au-dessus de celle qui change).
        if (espaceur || e->alignment() || e->geometry() != place)
            e->setGeometry(place);
        y += hauteur;
        pose.fin = y;
        pose.avant = avant;
    }
    if (suite && decalage != 0) {
        // Ceux de la fin n'ont pas bougé : leur pose d'avant.
        for (; i < n; ++i)
            decale[i] = passage_[i + decalage];
        passage_ = std::move(decale);
    }
    hautDuPassage_ = haut;
    ecartDuPassage_ = spacing();
    sansReste_ = sansReste;
    retire_ = false;
}

QLayoutItem* DispositionEnPile::takeAt(int index) {
    retire_ = true;
    return QBoxLayout::takeAt(index);
}

QSize DispositionEnPile::sizeHint() const {
    return totaux().indication;
}

QSize DispositionEnPile::minimumSize() const {
    return totaux().minimum;
}

QSize DispositionEnPile::maximumSize() const {
    return totaux().maximum;
}

bool DispositionEnPile::hasHeightForWidth() const {
    return totaux().hauteurSelonLargeur;
}

int DispositionEnPile::heightForWidth(int largeur) const {
    const QMargins m = contentsMargins();
    return hauteurs(largeur - m.left() - m.right()).total + m.top() + m.bottom();
}

Qt::Orientations DispositionEnPile::expandingDirections() const {
    return totaux().expansion;
}
