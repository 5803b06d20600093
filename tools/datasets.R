# Exports the point sets of tools/datasets.tsv as Talvenor points files:
#   Rscript tools/datasets.R LIST DIR
# Each file starts with '#' lines saying where its points came from, what x and
# y are and the window the points were observed in ("# window<TAB>x0<TAB>x1<TAB>
# y0<TAB>y1"), which talvenor-cli's --fit maps onto the data space. DIR/index.tsv
# lists every file written, subsets included, with its count.

EarthRadiusKm <- 6371.0088  # the mean radius (IUGG), so that areas come out in km^2

Radians <- function(Degrees) Degrees * pi / 180

# Sinusoidal projection about the Greenwich meridian: equal-area over the whole
# sphere, and the sphere's image is the frame [-pi R, pi R] x [-pi R / 2, pi R / 2].
ProjectSinusoidal <- function(Long, Lat) {
  Phi <- Radians(Lat)
  list(x = EarthRadiusKm * Radians(Long) * cos(Phi), y = EarthRadiusKm * Phi,
       window = EarthRadiusKm * pi * c(-1, 1, -0.5, 0.5),
       text = "sinusoidal, central meridian 0, sphere of radius 6371.0088 km")
}

# The direction of the mean of the points' unit vectors: the set's centre on the sphere.
SphericalCentre <- function(Long, Lat) {
  Lambda <- Radians(Long); Phi <- Radians(Lat)
  X <- mean(cos(Phi) * cos(Lambda)); Y <- mean(cos(Phi) * sin(Lambda)); Z <- mean(sin(Phi))
  c(long = atan2(Y, X) * 180 / pi, lat = atan2(Z, sqrt(X * X + Y * Y)) * 180 / pi)
}

# Lambert azimuthal equal-area projection about (Long0, Lat0), the spherical form.
ProjectLaea <- function(Long, Lat, Long0, Lat0) {
  Phi <- Radians(Lat); Phi0 <- Radians(Lat0); DLambda <- Radians(Long - Long0)
  CosC <- sin(Phi0) * sin(Phi) + cos(Phi0) * cos(Phi) * cos(DLambda)
  K <- sqrt(2 / (1 + CosC))
  list(x = EarthRadiusKm * K * cos(Phi) * sin(DLambda),
       y = EarthRadiusKm * K * (cos(Phi0) * sin(Phi) - sin(Phi0) * cos(Phi) * cos(DLambda)))
}

ProjectLaeaAroundCentre <- function(Long, Lat) {
  Centre <- SphericalCentre(Long, Lat)
  P <- ProjectLaea(Long, Lat, Centre[["long"]], Centre[["lat"]])
  P$window <- c(range(P$x), range(P$y))
  P$text <- sprintf("Lambert azimuthal equal-area about longitude %.17g, latitude %.17g (the points' spherical centre), sphere of radius 6371.0088 km",
                    Centre[["long"]], Centre[["lat"]])
  P
}

LoadObject <- function(Package, Object) {
  Place <- new.env()
  data(list = Object, package = Package, envir = Place)
  get(Object, envir = Place)
}

# x, y, the window (x0 x1 y0 y1), the projection's text and the marks of a set.
PlanarSet <- function(Row, Object) {
  if (inherits(Object, "ppp")) {
    Marks <- Object$marks
    if (Row$marks != "-" && Row$marks != "marks") Marks <- Marks[[Row$marks]]
    return(list(x = Object$x, y = Object$y, window = c(Object$window$xrange, Object$window$yrange),
                text = "none", marks = Marks))
  }
  P <- switch(Row$projection,
              sinusoidal = ProjectSinusoidal(Object$long, Object$lat),
              laea = ProjectLaeaAroundCentre(Object$long, Object$lat),
              stop("unknown projection ", Row$projection))
  P$marks <- NULL
  P
}

# The shortest of 15 or 17 significant digits that reads back as the same double.
Number <- function(Values) {
  Short <- sprintf("%.15g", Values)
  ifelse(as.numeric(Short) == Values, Short, sprintf("%.17g", Values))
}

WriteSet <- function(Path, Name, Row, Set, Keep) {
  Header <- c(
    paste0("# Talvenor point set ", Name, ": ", Row$description),
    paste0("# source\tR package ", Row$package, " ", as.character(packageVersion(Row$package)), ", object ", Row$object,
           if (Name != Row$name) paste0(", points whose ", Row$marks, " is ", sub(".*:", "", Name)) else ""),
    paste0("# licence\t", Row$licence),
    paste0("# x\t", Row$x),
    paste0("# y\t", Row$y),
    paste0("# projection\t", Set$text),
    paste0("# window\t", paste(Number(Set$window), collapse = "\t")),
    paste0("# points\t", sum(Keep)),
    "x\ty")
  Lines <- Set$lines[Keep]
  writeLines(c(Header, Lines), Path, useBytes = TRUE)
}

# The file name of a set: "lansing:hickory" is lansing-hickory.points.
SetFileName <- function(Name) paste0(gsub(":", "-", Name, fixed = TRUE), ".points")

ExportAll <- function(ListPath, Dir) {
  List <- read.delim(ListPath, comment.char = "#", colClasses = "character", quote = "")
  dir.create(Dir, showWarnings = FALSE, recursive = TRUE)
  Index <- data.frame(name = character(), points = integer(), file = character())
  for (I in seq_len(nrow(List))) {
    Row <- as.list(List[I, ])
    Object <- tryCatch(LoadObject(Row$package, Row$object), error = function(E) NULL, warning = function(W) NULL)
    if (is.null(Object)) {
      message("skipped ", Row$name, ": ", Row$package, " has no object ", Row$object)
      next
    }
    Set <- PlanarSet(Row, Object)
    Set$lines <- paste(Number(Set$x), Number(Set$y), sep = "\t")  # once, for the set and its subsets
    Names <- Row$name
    Keeps <- list(rep(TRUE, length(Set$x)))
    if (is.factor(Set$marks)) {
      for (Level in levels(Set$marks)) {
        Names <- c(Names, paste0(Row$name, ":", Level))
        Keeps <- c(Keeps, list(Set$marks == Level))
      }
    }
    for (J in seq_along(Names)) {
      WriteSet(file.path(Dir, SetFileName(Names[J])), Names[J], Row, Set, Keeps[[J]])
      Index[nrow(Index) + 1, ] <- list(Names[J], sum(Keeps[[J]]), SetFileName(Names[J]))
    }
    message("exported ", Row$name, " (", length(Set$x), " points)")
  }
  write.table(Index, file.path(Dir, "index.tsv"), sep = "\t", quote = FALSE, row.names = FALSE)
}

# Run as a script; sourced (by the tests), only the functions are defined.
if (sys.nframe() == 0L) {
  Arguments <- commandArgs(trailingOnly = TRUE)
  if (length(Arguments) != 2) stop("usage: Rscript datasets.R LIST DIR")
  ExportAll(Arguments[1], Arguments[2])
}
