// The translation unit that builds the product's precompiled header (ProductPch.h).
